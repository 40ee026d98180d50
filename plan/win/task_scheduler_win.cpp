#include "plan/win/task_scheduler_win.h"

#include <oleauto.h>

#include "common/texts.h"
#include "common/win/ole_values_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "config/executable_path.h"

namespace {

// Spelled out, as the task bar's are: the system's GUID library would bring all of its GUIDs.
const CLSID kClsidTaskScheduler = {
    0x0f87369f, 0xa4e5, 0x4cfc, {0xbd, 0x3e, 0x73, 0xe6, 0x15, 0x45, 0x72, 0xdd}};
const IID kIidTaskService = {
    0x2faba4c7, 0x4da9, 0x4013, {0x96, 0x97, 0x20, 0xcc, 0x3f, 0xd4, 0x0f, 0x85}};
const IID kIidExecAction = {
    0x4c3d624d, 0xfd6b, 0x49a3, {0xb9, 0xb7, 0x09, 0xcb, 0x3c, 0xd3, 0xf0, 0x47}};
const IID kIidNull = {};

// GetTask and DeleteTask for a task that is not there.
constexpr HRESULT kNoSuchTask = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// The weekly trigger's days as bits, Sunday first (DaysOfWeek of IWeeklyTrigger).
constexpr short kSundayBit = 0x01;

static_assert(static_cast<int>(TaskInstances::Parallel) == TASK_INSTANCES_PARALLEL);
static_assert(static_cast<int>(TaskInstances::StopExisting) == TASK_INSTANCES_STOP_EXISTING);

// SCHED_E_SERVICE_NOT_RUNNING: the system has no text of its own for it.
constexpr HRESULT kServiceNotRunning = static_cast<HRESULT>(0x80041315);

[[noreturn]] void refuse(int textId, HRESULT result) {
  const std::string reason = result == kServiceNotRunning
                                 ? text(IDS_PLAN_SERVICE_NOT_RUNNING)
                                 : systemMessage(static_cast<DWORD>(result));
  throw TaskSchedulerError(formatText(textId, {reason}));
}

void check(HRESULT result, int textId) {
  if (FAILED(result)) refuse(textId, result);
}

VARIANT empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

WeekDays weekDaysOf(short bits) {
  WeekDays days{};
  // Bit 0 is Sunday, the last of the plan's days; bits 1..6 are Monday to Saturday.
  days[kDaysPerWeek - 1] = (bits & kSundayBit) != 0;
  for (int day = 0; day < kDaysPerWeek - 1; ++day)
    days[static_cast<std::size_t>(day)] = (bits & (kSundayBit << (day + 1))) != 0;
  return days;
}

// The program and the words of the task's first action, where it starts a program.
void readExecAction(ITaskDefinition& definition, ScheduledTask& task) {
  ComPtr<IActionCollection> actions;
  LONG count = 0;
  if (FAILED(definition.get_Actions(actions.put())) || !actions ||
      FAILED(actions->get_Count(&count)) || count < 1)
    return;
  ComPtr<IAction> action;
  if (FAILED(actions->get_Item(1, action.put())) || !action) return;
  ComPtr<IExecAction> exec;
  if (FAILED(action->QueryInterface(kIidExecAction, reinterpret_cast<void**>(exec.put()))))
    return;
  Bstr path;
  Bstr arguments;
  if (SUCCEEDED(exec->get_Path(path.put()))) task.command = path.utf8();
  if (SUCCEEDED(exec->get_Arguments(arguments.put()))) task.arguments = arguments.utf8();
}

// A property of an automation object, read by its name. The weekly trigger's interface
// (IWeeklyTrigger) is not in the headers used here; its days are the DaysOfWeek property that
// scripts read through the same object's IDispatch.
std::optional<short> shortProperty(IDispatch& object, const wchar_t* name) {
  DISPID id = 0;
  wchar_t* names[] = {const_cast<wchar_t*>(name)};
  if (FAILED(object.GetIDsOfNames(kIidNull, names, 1, LOCALE_USER_DEFAULT, &id))) return {};
  DISPPARAMS none{};
  Variant value;
  if (FAILED(object.Invoke(id, kIidNull, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                           value.put(), nullptr, nullptr)))
    return {};
  Variant converted;
  if (FAILED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, VT_I2))) return {};
  return converted.get().iVal;
}

void readWeeklyTrigger(ITaskDefinition& definition, ScheduledTask& task) {
  ComPtr<ITriggerCollection> triggers;
  LONG count = 0;
  if (FAILED(definition.get_Triggers(triggers.put())) || !triggers ||
      FAILED(triggers->get_Count(&count)))
    return;
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<ITrigger> trigger;
    TASK_TRIGGER_TYPE2 type = TASK_TRIGGER_EVENT;
    if (FAILED(triggers->get_Item(i, trigger.put())) || !trigger ||
        FAILED(trigger->get_Type(&type)) || type != TASK_TRIGGER_WEEKLY)
      continue;
    if (const std::optional<short> days = shortProperty(*trigger.get(), L"DaysOfWeek")) {
      task.triggerDays = weekDaysOf(*days);
      return;
    }
  }
}

}  // namespace

HRESULT systemTaskService(ITaskService** service) {
  return CoCreateInstance(kClsidTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, kIidTaskService,
                          reinterpret_cast<void**>(service));
}

ITaskFolder& SystemTaskScheduler::rootFolder(int textId) {
  if (root_) return *root_.get();
  if (!service_) {
    ComPtr<ITaskService> service;
    check(source_(service.put()), textId);
    // The local computer, as the user who runs this program.
    check(service->Connect(empty(), empty(), empty(), empty()), textId);
    service_ = std::move(service);
  }
  const Bstr root(std::string("\\"));
  check(service_->GetFolder(root.get(), root_.put()), textId);
  return *root_.get();
}

void SystemTaskScheduler::registerTask(const std::string& name, const std::string& xml) {
  ITaskFolder& folder = rootFolder(IDS_PLAN_SAVE_FAILED);
  const Bstr path(name);
  const Bstr definition(xml);
  ComPtr<IRegisteredTask> registered;
  // As the user who is signed in, with the token of that sign-in: no password is stored, and
  // the task runs only while the user is signed in. An existing task of that name is replaced.
  check(folder.RegisterTask(path.get(), definition.get(), TASK_CREATE_OR_UPDATE, empty(), empty(),
                            TASK_LOGON_INTERACTIVE_TOKEN, empty(), registered.put()),
        IDS_PLAN_SAVE_FAILED);
}

std::optional<ScheduledTask> SystemTaskScheduler::findTask(const std::string& name) {
  ITaskFolder& folder = rootFolder(IDS_PLAN_READ_FAILED);
  const Bstr path(name);
  ComPtr<IRegisteredTask> registered;
  const HRESULT found = folder.GetTask(path.get(), registered.put());
  if (found == kNoSuchTask) return std::nullopt;
  check(found, IDS_PLAN_READ_FAILED);
  ComPtr<ITaskDefinition> definition;
  check(registered->get_Definition(definition.put()), IDS_PLAN_READ_FAILED);
  ScheduledTask task;
  readExecAction(*definition.get(), task);
  readWeeklyTrigger(*definition.get(), task);
  ComPtr<ITaskSettings> settings;
  if (SUCCEEDED(definition->get_Settings(settings.put())) && settings) {
    VARIANT_BOOL wake = VARIANT_FALSE;
    if (SUCCEEDED(settings->get_WakeToRun(&wake))) task.wakeToRun = wake != VARIANT_FALSE;
    // What tells a plan that an earlier version saved: the scheduler answers the defaults
    // (IgnoreNew, 7) for a task whose XML names neither.
    TASK_INSTANCES_POLICY instances = TASK_INSTANCES_PARALLEL;
    if (SUCCEEDED(settings->get_MultipleInstances(&instances)) &&
        instances >= TASK_INSTANCES_PARALLEL && instances <= TASK_INSTANCES_STOP_EXISTING)
      task.instances = static_cast<TaskInstances>(instances);
    int priority = 0;
    if (SUCCEEDED(settings->get_Priority(&priority))) task.priority = priority;
  }
  return task;
}

bool SystemTaskScheduler::deleteTask(const std::string& name) {
  ITaskFolder& folder = rootFolder(IDS_PLAN_REMOVE_FAILED);
  const Bstr path(name);
  const HRESULT deleted = folder.DeleteTask(path.get(), 0);
  if (deleted == kNoSuchTask) return false;
  check(deleted, IDS_PLAN_REMOVE_FAILED);
  return true;
}

PlanOwner currentPlanOwner() {
  wchar_t user[257] = {};  // UNLEN + 1
  DWORD length = 257;
  if (!GetUserNameW(user, &length)) throwLastError(IDS_PLAN_NO_USER);
  SYSTEMTIME today;
  GetLocalTime(&today);
  return PlanOwner{narrow(user), executablePath(),
                   CalendarDate{today.wYear, today.wMonth, today.wDay}};
}
