// The plan's task through the Task Scheduler's COM interface, over a made-up service that holds
// the task registered as the system's own definition read from its XML: no task, a task saved
// with and without waking and saved again over itself, removed, and the service's refusals.
// Wine's definition keeps a task's settings but drops its trigger and its command, so there the
// words and the days are left to the native tests of the task's XML; where the definition keeps
// them (Windows), they are read back here too. (Wine's own Task Scheduler service cannot be
// relied on in tests: its start fails again and again while other Wine sessions start theirs.)
#include "plan/win/task_scheduler_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/dialog_entries.h"
#include "common/win/ole_values_win.h"
#include "common/win/unique_resource_win.h"

namespace {

const IID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidDispatch = {
    0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// GetTask and DeleteTask for a task that is not there.
constexpr HRESULT kNoSuchTask = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT kServiceNotRunning = static_cast<HRESULT>(0x80041315);

// The made-up service's one task, and what it answers.
struct FakeService {
  HRESULT connected = S_OK;  // what Connect answers
  HRESULT refused = S_OK;    // what GetTask, RegisterTask and DeleteTask answer instead
  std::wstring name;         // of the task held
  std::optional<std::wstring> xml;
  int objectsAlive = 0;
};
FakeService service;

template <typename Interface>
class FakeDispatch : public Interface {
 public:
  FakeDispatch() { ++service.objectsAlive; }
  virtual ~FakeDispatch() { --service.objectsAlive; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!IsEqualIID(iid, kIidUnknown) && !IsEqualIID(iid, kIidDispatch)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

 private:
  ULONG references_ = 1;
};

// The system's own definition of a task, read from that XML. A definition is made without
// connecting to the service (the documentation of ITaskService::NewTask names no need to), so
// that Wine's service need not run.
HRESULT systemDefinition(const std::wstring& xml, ITaskDefinition** definition) {
  ComPtr<ITaskService> system;
  const HRESULT made = systemTaskService(system.put());
  if (FAILED(made)) return made;
  const HRESULT created = system->NewTask(0, definition);
  if (FAILED(created)) return created;
  BSTR text = SysAllocStringLen(xml.data(), static_cast<UINT>(xml.size()));
  const HRESULT read = (*definition)->put_XmlText(text);
  SysFreeString(text);
  return read;
}

class FakeRegisteredTask final : public FakeDispatch<IRegisteredTask> {
 public:
  explicit FakeRegisteredTask(std::wstring xml) : xml_(std::move(xml)) {}
  HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition** definition) override {
    return systemDefinition(xml_, definition);
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Path(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_State(TASK_STATE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Run(VARIANT, IRunningTask**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RunEx(VARIANT, LONG, LONG, BSTR, IRunningTask**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetInstances(LONG, IRunningTaskCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_LastRunTime(DATE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_LastTaskResult(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NumberOfMissedRuns(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NextRunTime(DATE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Xml(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stop(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRunTimes(const LPSYSTEMTIME, const LPSYSTEMTIME, DWORD*,
                                        LPSYSTEMTIME*) override {
    return E_NOTIMPL;
  }

 private:
  std::wstring xml_;
};

class FakeFolder final : public FakeDispatch<ITaskFolder> {
 public:
  HRESULT STDMETHODCALLTYPE GetTask(BSTR path, IRegisteredTask** task) override {
    if (FAILED(service.refused)) return service.refused;
    if (!service.xml || service.name != path) return kNoSuchTask;
    *task = new FakeRegisteredTask(*service.xml);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DeleteTask(BSTR name, LONG) override {
    if (FAILED(service.refused)) return service.refused;
    if (!service.xml || service.name != name) return kNoSuchTask;
    service.xml.reset();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterTask(BSTR path, BSTR xml, LONG flags, VARIANT, VARIANT,
                                         TASK_LOGON_TYPE logonType, VARIANT,
                                         IRegisteredTask** task) override {
    // Created or replaced, as the user signed in, with no password stored.
    EXPECT_EQ(flags, TASK_CREATE_OR_UPDATE);
    EXPECT_EQ(logonType, TASK_LOGON_INTERACTIVE_TOKEN);
    if (FAILED(service.refused)) return service.refused;
    service.name = path;
    service.xml = std::wstring(xml, SysStringLen(xml));
    *task = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Path(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFolder(BSTR, ITaskFolder**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFolders(LONG, ITaskFolderCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateFolder(BSTR, VARIANT, ITaskFolder**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTasks(LONG, IRegisteredTaskCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR, ITaskDefinition*, LONG, VARIANT, VARIANT,
                                                   TASK_LOGON_TYPE, VARIANT,
                                                   IRegisteredTask**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }
};

class FakeTaskService final : public FakeDispatch<ITaskService> {
 public:
  HRESULT STDMETHODCALLTYPE Connect(VARIANT, VARIANT, VARIANT, VARIANT) override {
    return service.connected;
  }
  HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder** folder) override {
    EXPECT_EQ(std::wstring(path), L"\\") << "the root folder";
    *folder = new FakeFolder();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG, IRunningTaskCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE NewTask(DWORD, ITaskDefinition**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD*) override { return E_NOTIMPL; }
};

HRESULT fakeTaskService(ITaskService** made) {
  *made = new FakeTaskService();
  return S_OK;
}

class SystemTaskSchedulerWin : public ::testing::Test {
 protected:
  void SetUp() override { service = FakeService(); }
  void TearDown() override {
    scheduler_.reset();
    EXPECT_EQ(service.objectsAlive, 0) << "a Task Scheduler object was not released";
  }
  SystemTaskScheduler& scheduler() { return *scheduler_; }

  ComApartment apartment_;  // outlives the scheduler's COM pointers
  std::optional<SystemTaskScheduler> scheduler_{std::in_place, fakeTaskService};
  const PlanOwner owner_{"anna", "C:\\Tools\\ShutdownTimer.exe", CalendarDate{2027, 1, 4}};
  const std::vector<PowerActionId> offered_ = {PowerActionId::PowerOff, PowerActionId::Hibernate};
};

TEST_F(SystemTaskSchedulerWin, ThePlansTaskIsReadBackAsItIsStoredUntilItIsRemoved) {
  const std::string name = planTaskName(owner_.userName);
  // No task: no plan, which the menu and the dialog show as none, without "Entfernen".
  std::optional<StoredPlan> stored = storedPlan(scheduler(), owner_);
  EXPECT_FALSE(stored);
  EXPECT_EQ(planMenuText(stored), "&Zeitplan …");
  EXPECT_FALSE(planEntryFor(stored, offered_, std::nullopt, false).exists);

  // Waking as it was saved, also when saved again over the other (as "Speichern" saves what the
  // dialog read back).
  SchedulePlan plan;
  plan.days = WeekDays{true, true, true, true, true, false, false};
  plan.time = ClockTime{23, 0};
  plan.action = PowerActionId::Hibernate;
  for (const bool wake : {true, false, true}) {
    SCOPED_TRACE(wake ? "woken for" : "not woken for");
    plan.wake = wake;
    savePlan(scheduler(), owner_, plan);
    const std::optional<ScheduledTask> task = scheduler().findTask(name);
    ASSERT_TRUE(task) << "the task saved is not there";
    EXPECT_EQ(task->wakeToRun, wake);
    stored = storedPlan(scheduler(), owner_);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(planEntryFor(stored, offered_, std::nullopt, false).exists);
    // Where the definition keeps the task's words and trigger (Windows), they read back as the
    // plan.
    if (!task->command.empty()) {
      ASSERT_TRUE(stored->plan) << task->arguments;
      EXPECT_FALSE(stored->otherProgram);
      EXPECT_EQ(planMenuText(stored), "&Zeitplan … (Mo–Fr 23:00)");
      EXPECT_EQ(stored->plan->plan.wake, wake);
    }
  }

  EXPECT_TRUE(removePlan(scheduler(), owner_));
  EXPECT_FALSE(scheduler().findTask(name)) << "removed, but still there";
  EXPECT_FALSE(storedPlan(scheduler(), owner_));
  EXPECT_FALSE(removePlan(scheduler(), owner_)) << "removed a second time";
}

// Each refusal names what was to be done, and the service's reason: the program's own words for
// a service that does not run, which the system has no text for.
TEST_F(SystemTaskSchedulerWin, ARefusalNamesWhatWasToBeDoneAndWhy) {
  const std::string notRunning = "Der Dienst „Aufgabenplanung“ läuft nicht (0x80041315).";
  const struct {
    const char* name;
    HRESULT connected;
    HRESULT refused;
    void (*call)(TaskScheduler&, const PlanOwner&);
    std::string start;
    std::string reason;  // empty: the system's text, whatever it is
  } cases[] = {
      {"reading, the service not running", kServiceNotRunning, S_OK,
       [](TaskScheduler& s, const PlanOwner& o) { storedPlan(s, o); },
       "Der Zeitplan konnte nicht aus der Aufgabenplanung gelesen werden: ", notRunning},
      {"saving, no access", S_OK, E_ACCESSDENIED,
       [](TaskScheduler& s, const PlanOwner& o) { savePlan(s, o, SchedulePlan{}); },
       "Der Zeitplan konnte nicht in der Aufgabenplanung gespeichert werden: ", ""},
      {"removing, no access", S_OK, E_ACCESSDENIED,
       [](TaskScheduler& s, const PlanOwner& o) { removePlan(s, o); },
       "Der Zeitplan konnte nicht aus der Aufgabenplanung entfernt werden: ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.connected = c.connected;
    service.refused = c.refused;
    SystemTaskScheduler scheduler(fakeTaskService);
    try {
      c.call(scheduler, owner_);
      ADD_FAILURE() << "not refused";
    } catch (const TaskSchedulerError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.substr(0, c.start.size()), c.start) << message;
      if (!c.reason.empty()) {
        EXPECT_EQ(message.substr(c.start.size()), c.reason);
      } else {
        EXPECT_GT(message.size(), c.start.size()) << "no reason given";
      }
    }
  }
}

}  // namespace
