#pragma once
// Drives the real main window in the test process: creates it in a temporary folder with a
// recording power interface, sends it real messages, and answers its message boxes from a
// second thread by pressing their buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plan/task_scheduler.h"
#include "app/win/form1_win.h"
#include "common/win/unique_resource_win.h"
#include "tests/support/test_thread_win.h"

class RecordingPower : public PowerControl {
 public:
  bool hibernateAvailable = true;
  bool suspendAvailable = true;
  // What the power actions answer: done, as the window has always taken them; a test that sets
  // one false sees it refused with `refusal` as the reason.
  bool shutDownAccepted = true;
  bool sleepDone = true;
  std::string refusal = "Vom Test abgelehnt.";
  std::vector<std::string> calls;            // the power actions
  std::vector<std::string> executionStates;  // what KeepSystemAwake was asked for
  bool noticeOpenAtAction = false;           // a notice window existed at the power action
  std::function<void()> atAction;            // runs when a power action is called
  bool otherUsers = false;                   // other users are signed in
  bool anotherUserAtThePc = false;           // another user works at the PC, this one does not

  bool HibernateAvailable() override { return hibernateAvailable; }
  bool ShutDownWindows(std::uint32_t Flags) override {
    calls.push_back("ShutDownWindows(" + std::to_string(Flags) + ")");
    noticeOpenAtAction = FindWindowW(kNoticeClass, nullptr) != nullptr;
    if (atAction) atAction();
    return answer(shutDownAccepted);
  }
  bool EnterSleepState(bool Suspend) override {
    calls.push_back(std::string("EnterSleepState(") + (Suspend ? "true" : "false") + ")");
    noticeOpenAtAction = FindWindowW(kNoticeClass, nullptr) != nullptr;
    if (atAction) atAction();
    return answer(sleepDone);
  }
  bool SuspendAvailable() override { return suspendAvailable; }
  bool LogOff() override { return record("LogOff()", shutDownAccepted); }
  bool LockWorkStation() override { return record("LockWorkStation()", shutDownAccepted); }
  bool TurnDisplaysOff() override { return record("TurnDisplaysOff()", shutDownAccepted); }
  bool OtherUsersSignedIn() override { return otherUsers; }
  bool AnotherUserAtThePc() override { return anotherUserAtThePc; }
  std::string refusalReason() const override { return reason_; }
  void KeepSystemAwake(bool awake) override {
    executionStates.push_back(awake ? "ES_CONTINUOUS | ES_SYSTEM_REQUIRED" : "ES_CONTINUOUS");
  }

 private:
  bool record(const std::string& call, bool done) {
    calls.push_back(call);
    noticeOpenAtAction = FindWindowW(kNoticeClass, nullptr) != nullptr;
    if (atAction) atAction();
    return answer(done);
  }
  bool answer(bool done) {
    reason_ = done ? std::string() : refusal;
    return done;
  }
  std::string reason_;
};

class RecordingTaskbar : public TaskbarProgress {
 public:
  std::vector<std::string> calls;
  void buttonCreated(HWND) override { calls.push_back("buttonCreated"); }
  void show(std::int32_t position, std::int32_t maximum) override {
    calls.push_back("show " + std::to_string(position) + "/" + std::to_string(maximum));
  }
  void showBusy() override { calls.push_back("busy"); }
  void hide() override { calls.push_back("hide"); }
};

// The shell's notification area as the window tests see it: every call with what it carried,
// answered as the test says (true: the shell took it).
class RecordingNotifyIcon : public NotifyIconCalls {
 public:
  struct Call {
    DWORD message;
    HWND window;
    UINT id;
    UINT flags;
    UINT callbackMessage;
    std::wstring tip;  // where NIF_TIP is set
    int iconSize;      // the picture's width in pixels where NIF_ICON is set; 0 otherwise
    UINT version;      // for NIM_SETVERSION
  };
  std::vector<Call> calls;
  bool accepts = true;
  int dpi = 96;  // the notification area's resolution
  UINT createdMessage = RegisterWindowMessageW(L"TaskbarCreated");
  std::function<void(const Call&)> onCall;  // runs for each call, after it is recorded

  bool notify(DWORD message, const NOTIFYICONDATAW& data) override;
  UINT taskbarCreatedMessage() override { return createdMessage; }
  int taskbarDpi() override { return dpi; }

  // The messages in order ("add", "modify", "delete", "version", "focus").
  std::vector<std::string> messages() const;
  // The tooltip as the shell has it after the calls so far; empty without an icon.
  std::wstring tip() const;
};

// The Task Scheduler as the window tests see it: it records what it is asked, answers findTask
// with `task`, and refuses with `refusal` the calls that are set to refuse.
class FakeTaskScheduler : public TaskScheduler {
 public:
  std::optional<ScheduledTask> task;  // what findTask answers
  std::vector<std::string> calls;     // "registerTask NAME", "findTask NAME", "deleteTask NAME"
  std::string xml;                    // what the last registerTask was given
  bool refuseRegister = false;
  bool refuseFind = false;
  bool refuseDelete = false;
  std::string refusal = "Vom Test abgelehnt.";

  void registerTask(const std::string& name, const std::string& definition) override {
    calls.push_back("registerTask " + name);
    if (refuseRegister) throw TaskSchedulerError(refusal);
    xml = definition;
  }
  std::optional<ScheduledTask> findTask(const std::string& name) override {
    calls.push_back("findTask " + name);
    if (refuseFind) throw TaskSchedulerError(refusal);
    return task;
  }
  bool deleteTask(const std::string& name) override {
    calls.push_back("deleteTask " + name);
    if (refuseDelete) throw TaskSchedulerError(refusal);
    const bool existed = task.has_value();
    task.reset();
    return existed;
  }
};

// Where the window tests keep the program run first: in memory, never the registry.
class FakeRunFirstStore : public RunFirstStore {
 public:
  std::optional<RunFirst> kept;
  std::optional<std::string> refusal;  // reading and writing fail so
  std::vector<std::string> calls;      // "load", "save", "clear"

  std::optional<RunFirst> load() override {
    calls.push_back("load");
    if (refusal) throw ProgramError(*refusal);
    return kept;
  }
  void save(const RunFirst& run) override {
    calls.push_back("save");
    if (refusal) throw ProgramError(*refusal);
    kept = run;
  }
  void clear() override {
    calls.push_back("clear");
    if (refusal) throw ProgramError(*refusal);
    kept.reset();
  }
};

// Starts nothing: records what CreateProcessW would be given and answers an event for each
// start, which end() sets, as the process's end, with the exit code given. It keeps the events
// open itself, so that a handle the window has closed is never taken for a later one's.
class RecordingStarter : public ProcessStarter {
 public:
  std::vector<ProcessStart> started;
  std::optional<std::string> refusal;  // starting fails so
  std::uint32_t code = 0;

  UniqueHandle start(const ProcessStart& start) override {
    if (refusal) throw ProgramError(*refusal);
    started.push_back(start);
    events_.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE watched = nullptr;
    DuplicateHandle(GetCurrentProcess(), events_.back().get(), GetCurrentProcess(), &watched, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    return UniqueHandle(watched);
  }
  std::uint32_t exitCode(HANDLE) override { return code; }
  // The last program started ends with that code.
  void end(std::uint32_t exitCode) {
    code = exitCode;
    if (!events_.empty()) SetEvent(events_.back().get());
  }

 private:
  std::vector<UniqueHandle> events_;
};

// What a message box showed and which button was pressed.
struct SeenDialog {
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;
  bool hasIcon = false;
  HWND owner = nullptr;
  RECT rect{};
};

// Waits on its own thread for the next message box of this process and presses one button.
class DialogAnswerer {
 public:
  // Presses the button once the box has been open for the given time; whileOpen runs on the
  // answering thread just before the button is pressed.
  explicit DialogAnswerer(int buttonId,
                          std::chrono::milliseconds openFor = std::chrono::milliseconds(100),
                          std::function<void()> whileOpen = {});
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;
  ~DialogAnswerer();
  // The dialog it answered, once it has (after the modal call returned).
  bool answered() const { return answered_; }
  const SeenDialog& seen() const { return seen_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> answered_{false};
  SeenDialog seen_;
  TestThread thread_;
};

// Waits on its own thread for the window menu to open, notes where, and closes it with Esc (or
// presses the keys given). Every menu that opens while it watches is closed, not only the first:
// another one (the system's own, say) would otherwise hold the test in its modal loop. A menu
// still open a second after its keys is cancelled as the system cancels modes, and so is a menu
// mode without a menu on screen (the keyboard's menu-bar mode, which Esc on a popup leaves
// behind); once a menu was seen, the test's windows get Esc and a cancel every few seconds until
// the call returns. The watch ends with the closer, or after a limit.
class MenuCloser {
 public:
  explicit MenuCloser(std::vector<WORD> keys = {})
      : keys_(std::move(keys)), testThread_(GetCurrentThreadId()), thread_([this] {
          using Clock = std::chrono::steady_clock;
          const auto end = Clock::now() + std::chrono::seconds(30);
          bool inMenu = false;
          auto lastKeys = Clock::now();
          while (!stop_ && Clock::now() < end) {
            const HWND menu = FindWindowW(L"#32768", nullptr);
            GUITHREADINFO gui{};
            gui.cbSize = sizeof gui;
            const bool menuMode =
                GetGUIThreadInfo(testThread_, &gui) && (gui.flags & GUI_INMENUMODE);
            if (!menu || !IsWindowVisible(menu)) {
              inMenu = false;
              const auto quiet = menuMode ? std::chrono::seconds(1) : std::chrono::seconds(3);
              if (menusOpened_ > 0 && Clock::now() - lastKeys > quiet) {
                lastKeys = Clock::now();
                cancelModes();
              }
            } else if (!inMenu) {
              inMenu = true;
              lastKeys = Clock::now();
              if (menusOpened_++ == 0) {
                GetWindowRect(menu, &rect_);
                readItems(menu);
                opened_ = true;
              }
              if (keys_.empty()) keys_ = {VK_ESCAPE};
              for (const WORD key : keys_) PostMessageW(menu, WM_KEYDOWN, key, 0);
              keys_ = {VK_ESCAPE};
            } else if (Clock::now() - lastKeys > std::chrono::seconds(1)) {
              lastKeys = Clock::now();
              cancelModes();
              PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            }
            Sleep(20);
          }
        }) {}
  MenuCloser(const MenuCloser&) = delete;
  MenuCloser& operator=(const MenuCloser&) = delete;
  ~MenuCloser() {
    stop_ = true;
    thread_.join();
  }
  // Once the call that opened it has returned.
  bool opened() const { return opened_; }
  // How many menus opened one after the other while it watched.
  int menusOpened() const { return menusOpened_; }
  POINT topLeft() const { return POINT{rect_.left, rect_.top}; }
  // The entries of the first menu, "-" for a separator, once the call has returned.
  const std::vector<std::wstring>& items() const { return items_; }

 private:
  void readItems(HWND menu) {
    constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU
    const HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, kGetMenu, 0, 0));
    for (int i = 0; items && i < GetMenuItemCount(items); ++i) {
      wchar_t text[256] = {};
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE;
      GetMenuItemInfoW(items, static_cast<UINT>(i), TRUE, &info);
      GetMenuStringW(items, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      items_.push_back((info.fType & MFT_SEPARATOR) ? L"-" : text);
    }
  }
  // Ends a menu mode of the test's windows: Esc leaves the menu bar, and a cancel ends a menu
  // as the system ends it when another window takes over.
  static void cancelModes() {
    for (HWND w = FindWindowW(L"TForm1", nullptr); w;
         w = FindWindowExW(nullptr, w, L"TForm1", nullptr)) {
      PostMessageW(w, WM_CANCELMODE, 0, 0);
      PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::atomic<int> menusOpened_{0};
  RECT rect_{};
  std::vector<WORD> keys_;
  std::vector<std::wstring> items_;
  DWORD testThread_;
  TestThread thread_;
};

class WindowTest : public ::testing::Test {
 public:
  static std::wstring text(HWND window);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the window (running FormCreate) and shows it without activating other windows.
  void createForm();
  void destroyForm();
  TForm1& form() { return *form_; }
  HWND control(ControlId id) const { return form_->control(id); }

  std::filesystem::path settingsFile() const { return folder_ / "setup_shutdown.qel"; }
  void writeSettings(const std::string& bytes) const;
  std::string readSettings() const;

  // Processes this thread's messages for the given time.
  static void pump(std::chrono::milliseconds duration);
  // Processes messages until the condition holds; false when it did not within the limit.
  static bool pumpUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(15));

  void setText(ControlId id, const std::wstring& value) {
    SetWindowTextW(control(id), value.c_str());
  }
  void click(ControlId id) { SendMessageW(control(id), BM_CLICK, 0, 0); }
  bool isChecked(ControlId id) const {
    return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // One tick of the countdown: its handler, as the running timer calls it when a tick is due;
  // nothing while the timer is off. (A timer message that comes before a tick is due is no
  // tick; see TickSchedule.) The system's timer is silenced, so that ticks are the test's own.
  void tick() {
    KillTimer(form_->handle(), 1);
    if (form_->counting()) form_->Timer1Timer();
  }
  // A timer message as the system would deliver it, due or not.
  void timerMessage() { SendMessageW(form_->handle(), WM_TIMER, 1, 0); }
  RECT windowRect() const;

  RecordingPower power_;
  RecordingTaskbar taskbar_;
  QuietSampler* sampler_ = nullptr;  // the wait for quiet's readings; the system's when null
  // The plan's Task Scheduler and owner: never the system's in a window test.
  FakeTaskScheduler scheduler_;
  PlanOwner planOwner_{"tester", "C:\\Tools\\Abschalt-Timer\\ShutdownTimer.exe", {2027, 1, 4}};
  // What screen readers are told beyond the controls' texts; the system's when null.
  AccessibilityCalls* accessibility_ = nullptr;
  // The program run first: kept in memory, started by a recorder.
  FakeRunFirstStore runFirstStore_;
  RecordingStarter starter_;
  // The notification area: never the system's in a window test.
  RecordingNotifyIcon notifyIcon_;
  std::filesystem::path folder_;
  std::unique_ptr<TForm1> form_;
};
