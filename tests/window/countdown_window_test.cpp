// The real window: its state after creation, Start and Stop, ticks, and what happens at expiry.
#include "tests/window/window_fixture_win.h"

#include <commctrl.h>

#include "app/win/message_dialog_win.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

int progressPos(HWND bar) { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); }
int progressMax(HWND bar) { return static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0)); }

// Client rectangle of a control relative to its parent's client area.
RECT placeInParent(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring className(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

TEST_F(WindowTest, AfterCreationTheWindowIsIdleWithTheDefaults) {
  createForm();
  const HWND window = form().handle();
  EXPECT_EQ(text(window), L"Veskaro 2024");
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  const RECT r = windowRect();
  EXPECT_EQ(r.right - r.left, 321);
  EXPECT_EQ(r.bottom - r.top, 225);
  // Stored position 10, 10 lies within the snap distance of the work area's corner.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);

  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Stop)));
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Status..");
  EXPECT_TRUE(isChecked(ControlId::RadioGroup_ShutDownVariante_ShutDown));
  EXPECT_FALSE(isChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::RadioGroup_ShutDownVariante_Hibernate)));
  EXPECT_FALSE(isChecked(ControlId::CheckBox_MitAbfrage));
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"0");
  EXPECT_EQ(text(control(ControlId::SpinEdit_Minute)), L"0");
  const Countdown& c = form().countdown();
  EXPECT_EQ(c.RestTage + c.RestStunden + c.RestMinuten + c.RestSekunden, 0);
}

// Refuses every progress bar that this thread tries to create. With destroyHalfMadeWindow it
// also destroys the window being built, as Windows does once WM_CREATE has answered -1 (Wine
// frees such a window without a WM_DESTROY, so that the test sees what Windows does).
bool destroyHalfMadeWindow = false;

LRESULT CALLBACK refuseProgressBars(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW& created = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    if (!IS_INTRESOURCE(created.lpszClass) && lstrcmpiW(created.lpszClass, PROGRESS_CLASSW) == 0) {
      if (destroyHalfMadeWindow) DestroyWindow(GetAncestor(created.hwndParent, GA_ROOT));
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowTest, AWindowWhoseControlsCannotAllBeCreatedDoesNotOpen) {
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed as on Windows" : "refused");
    destroyHalfMadeWindow = destroyed;
    const HHOOK hook = SetWindowsHookExW(WH_CBT, refuseProgressBars, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    DialogAnswerer report(IDOK);  // answers a report that the window showed itself
    std::wstring folder = folder_.wstring() + L"\\";
    try {
      // As the program creates its window: the main window ends the message loop when it goes.
      TForm1 form(power_, TForm1::Options{folder, true, nullptr, L""});
      ADD_FAILURE() << "a window without its progress bar was created";
    } catch (const std::exception& error) {
      // The error reaches whoever creates the window, which reports it once.
      EXPECT_NE(std::string(error.what()).find("ProgressBar1"), std::string::npos) << error.what();
    }
    UnhookWindowsHookEx(hook);
    // A quit message waiting now would close that report the moment it opens.
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the window that never opened ended the message loop";
    pump(milliseconds(200));
    EXPECT_FALSE(report.answered());
    EXPECT_EQ(FindWindowW(L"TForm1", nullptr), nullptr);
    EXPECT_EQ(Form1, nullptr) << "Form1 points at a window that was never made";
  }
}

TEST_F(WindowTest, EveryControlIsARealChildWithItsCaptionAndPlace) {
  createForm();
  struct Expected {
    ControlId id;
    const wchar_t* caption;
    const wchar_t* windowClass;
    RECT place;  // in the parent's client area, at 96 dpi
  };
  const Expected table[] = {
      {ControlId::Panel5, L"", L"TPanel", {0, 0, 317, 34}},
      {ControlId::Image1, L"", L"TImage", {3, 3, 27, 31}},
      {ControlId::Panel1, L"Veskaro 2024", L"TPanel", {33, 3, 215, 31}},
      {ControlId::Button_About, L"?", L"Button", {221, 3, 248, 31}},
      {ControlId::Button_Minimize, L"_", L"Button", {254, 3, 281, 31}},
      {ControlId::Button_Close, L"X", L"Button", {287, 3, 314, 31}},
      {ControlId::RadioGroup_ShutDownVariante_ShutDown,
       L"Ausschalten",
       L"Button",
       {8, 48, 121, 65}},
      {ControlId::RadioGroup_ShutDownVariante_Hibernate, L"Hibernate", L"Button", {8, 71, 121, 88}},
      {ControlId::CheckBox_MitAbfrage, L"Mit Abfrage", L"Button", {156, 48, 265, 65}},
      {ControlId::Panel2, L"Stunden", L"TPanel", {8, 94, 72, 128}},
      {ControlId::Panel3, L"Minuten", L"TPanel", {86, 94, 150, 128}},
      {ControlId::Button_Start, L"Start", L"Button", {208, 99, 296, 133}},
      {ControlId::Button_Stop, L"Stop", L"Button", {208, 143, 296, 177}},
      {ControlId::Panel_Status, L"Status..", L"TPanel", {0, 178, 317, 204}},
      {ControlId::ProgressBar1, L"", L"msctls_progress32", {0, 204, 317, 221}},
  };
  for (const Expected& e : table) {
    const HWND child = control(e.id);
    SCOPED_TRACE(controlSpec(e.id).name);
    EXPECT_EQ(text(child), e.caption);
    EXPECT_EQ(className(child), e.windowClass);
    const RECT r = placeInParent(child);
    EXPECT_EQ(r.left, e.place.left);
    EXPECT_EQ(r.top, e.place.top);
    EXPECT_EQ(r.right, e.place.right);
    EXPECT_EQ(r.bottom, e.place.bottom);
  }
  // The spin edits are edits with arrows inside their 64 x 29 place.
  RECT hours = placeInParent(control(ControlId::SpinEdit_Stunde));
  EXPECT_EQ(className(control(ControlId::SpinEdit_Stunde)), L"Edit");
  EXPECT_EQ(hours.left, 16);
  EXPECT_EQ(hours.top, 128);
  EXPECT_EQ(hours.bottom, 157);
  HWND arrows = GetWindow(control(ControlId::SpinEdit_Stunde), GW_HWNDNEXT);
  EXPECT_EQ(className(arrows), L"msctls_updown32");
  EXPECT_EQ(placeInParent(arrows).left, hours.right);
  EXPECT_EQ(placeInParent(arrows).right, 80);
  EXPECT_EQ(placeInParent(arrows).bottom, 157);
}

TEST_F(WindowTest, WithoutHibernationTheOptionIsGreyedOutAndUnchecked) {
  power_.hibernateAvailable = false;
  writeSettings(
      R"(<Configuration><General RadioGroup_ShutDownVariante_ShutDown="0" RadioGroup_ShutDownVariante_Hibernate="1"/></Configuration>)");
  createForm();
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::RadioGroup_ShutDownVariante_Hibernate)));
  EXPECT_FALSE(isChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate));
  EXPECT_FALSE(isChecked(ControlId::RadioGroup_ShutDownVariante_ShutDown));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::RadioGroup_ShutDownVariante_ShutDown)));
}

TEST_F(WindowTest, StartAndStopSwitchButtonsFocusStatusAndProgress) {
  createForm();
  setText(ControlId::SpinEdit_Stunde, L"1");
  setText(ControlId::SpinEdit_Minute, L"30");
  click(ControlId::Button_Start);
  const HWND bar = control(ControlId::ProgressBar1);
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Stop)));
  EXPECT_EQ(GetFocus(), control(ControlId::Button_Stop));
  EXPECT_EQ(progressMax(bar), 5400);
  EXPECT_EQ(progressPos(bar), 5400);
  tick();
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Stunden: 1 .. Sekunden: 00");
  tick();
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Stunden: 1 .. Sekunden: 59");
  EXPECT_EQ(progressPos(bar), 5398);

  click(ControlId::Button_Stop);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Stop)));
  EXPECT_EQ(GetFocus(), control(ControlId::Button_Start));
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Status..");
  EXPECT_EQ(progressPos(bar), 0);
  // Stop keeps the counters; the timer is off, so a stray tick message changes nothing.
  EXPECT_EQ(form().countdown().RestStunden, 1);
  timerMessage();
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Status..");
  EXPECT_TRUE(power_.calls.empty());
  // Stop kills the system's timer itself, so a stopped window does not wake every second.
  click(ControlId::Button_Start);
  click(ControlId::Button_Stop);
  EXPECT_FALSE(KillTimer(form().handle(), 1));
}

TEST_F(WindowTest, TheRealTimerTicksOncePerSecond) {
  createForm();
  setText(ControlId::SpinEdit_Minute, L"1");
  click(ControlId::Button_Start);
  const HWND status = control(ControlId::Panel_Status);
  ASSERT_TRUE(pumpUntil([&] { return text(status) == L"01:00 "; }));
  ASSERT_TRUE(pumpUntil([&] { return text(status) == L"59"; }));
  ASSERT_TRUE(pumpUntil([&] { return text(status) == L"58"; }));
  EXPECT_EQ(progressPos(control(ControlId::ProgressBar1)), 57);
  click(ControlId::Button_Stop);
}

TEST_F(WindowTest, ATooLongDelayIsRefusedWithAMessageAndNothingStarts) {
  createForm();
  setText(ControlId::SpinEdit_Stunde, L"596524");
  DialogAnswerer answerer(IDOK);
  click(ControlId::Button_Start);
  ASSERT_TRUE(answerer.answered());
  EXPECT_EQ(answerer.seen().caption, L"Veskaro 2024");
  EXPECT_NE(answerer.seen().text.find(L"Die Wartezeit ist zu lang"), std::wstring::npos);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Stop)));
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Status..");
}

struct ExpiryCase {
  const char* name;
  bool shutDown;
  bool hibernate;
  bool mitAbfrage;
  int answer;               // button pressed in the question, 0 when none is expected
  const wchar_t* question;  // the expected question text
  std::vector<std::string> calls;
};

class Expiry : public WindowTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(Expiry, GoesIdleAsksAndActsOnTheOptionsAsTheyStand) {
  const ExpiryCase& c = GetParam();
  power_.hibernateAvailable = true;
  createForm();
  // Zero delay: tick 1 shows the empty text, tick 2 expires.
  click(ControlId::Button_Start);
  tick();
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"");
  // The options count as they stand at expiry, not at Start.
  SendMessageW(control(ControlId::RadioGroup_ShutDownVariante_ShutDown), BM_SETCHECK, c.shutDown,
               0);
  SendMessageW(control(ControlId::RadioGroup_ShutDownVariante_Hibernate), BM_SETCHECK, c.hibernate,
               0);
  SendMessageW(control(ControlId::CheckBox_MitAbfrage), BM_SETCHECK, c.mitAbfrage, 0);
  {
    // A question that should not come is answered No, which every question box has, so the
    // case fails at once instead of waiting on a button that is not there.
    DialogAnswerer answerer(c.answer ? c.answer : IDNO);
    tick();
    if (c.answer) {
      ASSERT_TRUE(answerer.answered());
      EXPECT_EQ(answerer.seen().caption, L"Bestätigen");
      EXPECT_EQ(answerer.seen().text, c.question);
      EXPECT_EQ(answerer.seen().buttons, (std::vector<std::wstring>{L"&Yes", L"&No"}));
      EXPECT_FALSE(answerer.seen().hasIcon);
      EXPECT_EQ(answerer.seen().owner, form().handle());
    } else {
      EXPECT_FALSE(answerer.answered());
    }
  }
  EXPECT_EQ(power_.calls, c.calls);
  // Idle again, and the guard is free: a new countdown ticks normally.
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Stop)));
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Status..");
  EXPECT_FALSE(form().countdown().TimerBusy);
  setText(ControlId::SpinEdit_Minute, L"1");
  click(ControlId::Button_Start);
  tick();
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"01:00 ");
  click(ControlId::Button_Stop);
}

// A forced power-off closes the program without asking it, so the delay, options and place the
// user set before Start are on disk before the action; likewise before hibernating.
TEST_F(WindowTest, TheSettingsAreOnDiskWhenThePowerActionIsCalled) {
  const struct {
    ControlId option;
    const char* stored;
  } cases[] = {{ControlId::RadioGroup_ShutDownVariante_ShutDown,
                R"(RadioGroup_ShutDownVariante_ShutDown="1")"},
               {ControlId::RadioGroup_ShutDownVariante_Hibernate,
                R"(RadioGroup_ShutDownVariante_Hibernate="1")"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeSettings(R"(<Configuration><General SpinEdit_Minute="5"/></Configuration>)");
    createForm();
    click(c.option);
    setText(ControlId::SpinEdit_Minute, L"0");
    std::string atAction;
    power_.atAction = [this, &atAction] { atAction = readSettings(); };
    click(ControlId::Button_Start);
    tick();
    tick();
    power_.atAction = nullptr;
    ASSERT_EQ(power_.calls.size(), 1u);
    EXPECT_NE(atAction.find(R"(SpinEdit_Minute="0")"), std::string::npos) << atAction;
    EXPECT_NE(atAction.find(c.stored), std::string::npos) << atAction;
    power_.calls.clear();
    destroyForm();
  }
}

// The system refuses: the user who comes back sees that nothing happened, and why.
TEST_F(WindowTest, ARefusedPowerActionIsReportedWithTheReason) {
  power_.shutDownAccepted = false;
  createForm();
  click(ControlId::Button_Start);
  tick();
  DialogAnswerer report(IDOK);
  tick();
  ASSERT_TRUE(report.answered());
  EXPECT_EQ(report.seen().caption, L"Veskaro 2024");
  EXPECT_EQ(report.seen().text, L"Der PC konnte nicht ausgeschaltet werden: Vom Test abgelehnt.");
  EXPECT_EQ(power_.calls, std::vector<std::string>{"ShutDownWindows(12)"});
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
}

const wchar_t kAskOff[] = L"Diesen PC jetzt ausschalten?";
const wchar_t kAskHibernate[] = L"Diesen PC jetzt in den Ruhezustand versetzen?";

INSTANTIATE_TEST_SUITE_P(
    Cases, Expiry,
    ::testing::Values(
        ExpiryCase{"OffAskedYes", true, false, true, IDYES, kAskOff, {"ShutDownWindows(12)"}},
        ExpiryCase{"OffAskedNo", true, false, true, IDNO, kAskOff, {}},
        ExpiryCase{"HibernateAskedYes",
                   false,
                   true,
                   true,
                   IDYES,
                   kAskHibernate,
                   {"EnterSleepState(false)"}},
        ExpiryCase{"HibernateAskedNo", false, true, true, IDNO, kAskHibernate, {}},
        ExpiryCase{"OffWithoutQuestion", true, false, false, 0, L"", {"ShutDownWindows(12)"}},
        ExpiryCase{
            "HibernateWithoutQuestion", false, true, false, 0, L"", {"EnterSleepState(false)"}},
        ExpiryCase{"NeitherOptionAsksNothingDoesNothing", false, false, true, 0, L"", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A window the user works in, of another program as this one sees it: on a thread of its own
// (this program's windows all live on one thread, by which it tells its own from others').
class WindowInFront {
 public:
  WindowInFront()
      : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this] { run(); }) {
    WaitForSingleObject(ready_.get(), 10000);
  }
  WindowInFront(const WindowInFront&) = delete;
  WindowInFront& operator=(const WindowInFront&) = delete;
  ~WindowInFront() {
    if (threadId_) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND handle() const { return window_; }

 private:
  void run() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TestWindowInFront";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"Browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              300, 200, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(window_);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    threadId_ = GetCurrentThreadId();
    SetEvent(ready_.get());
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    DestroyWindow(window_);
  }

  UniqueHandle ready_;
  HWND window_ = nullptr;
  std::atomic<DWORD> threadId_{0};
  TestThread thread_;
};

// The question stands above the other windows; where another program is in front it does not
// take the keyboard from it (it is not the foreground window, and the other one stays it),
// where this program is in front it does.
TEST_F(WindowTest, TheQuestionComesInFrontWithoutTakingTheKeyboard) {
  createForm();
  for (const bool anotherInFront : {true, false}) {
    SCOPED_TRACE(anotherInFront ? "another program in front" : "this program in front");
    std::optional<WindowInFront> other;
    if (anotherInFront) {
      other.emplace();
      ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == other->handle(); }))
          << "the other window did not come to the front";
    } else {
      SetForegroundWindow(form().handle());
      ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == form().handle(); }));
    }
    HWND box = nullptr;
    bool topmost = false;
    HWND foreground = nullptr;
    bool yes = true;
    {
      DialogAnswerer answerer(IDNO, milliseconds(300), [&] {
        box = FindWindowW(L"#32770", L"Bestätigen");
        topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        foreground = GetForegroundWindow();
      });
      yes = askYesNo(form().handle(), L"Diesen PC jetzt ausschalten?", L"Bestätigen");
      ASSERT_TRUE(answerer.answered());
      EXPECT_EQ(answerer.seen().owner, form().handle());
    }
    EXPECT_FALSE(yes);
    ASSERT_TRUE(box);
    EXPECT_TRUE(topmost);
    if (anotherInFront) {
      EXPECT_EQ(foreground, other->handle()) << "the keystrokes still go to the other program";
    } else {
      EXPECT_EQ(foreground, box);
    }
  }
}

// While the question at expiry waits, the system stays awake until the ten minutes are over;
// then it may sleep again, the question stays open, and No is still an answer.
TEST_F(WindowTest, TheOpenQuestionLetsThePcSleepAfterTenMinutes) {
  const std::string awake = "ES_CONTINUOUS | ES_SYSTEM_REQUIRED";
  createForm();
  SendMessageW(control(ControlId::CheckBox_MitAbfrage), BM_SETCHECK, BST_CHECKED, 0);
  click(ControlId::Button_Start);  // 0:00: tick 2 expires
  tick();
  bool stillOpen = false;
  std::string awakeWhileAsked, awakeAfterTenMinutes;
  {
    DialogAnswerer answerer(IDNO, milliseconds(300), [&] {
      const HWND box = FindWindowW(L"#32770", L"Bestätigen");
      awakeWhileAsked = power_.executionStates.back();
      SendMessageW(form().handle(), WM_TIMER, TForm1::kQuestionTimerId, 0);
      awakeAfterTenMinutes = power_.executionStates.back();
      stillOpen = IsWindowVisible(box) != FALSE;
    });
    tick();
    ASSERT_TRUE(answerer.answered());
  }
  EXPECT_EQ(awakeWhileAsked, awake);
  EXPECT_EQ(awakeAfterTenMinutes, "ES_CONTINUOUS");
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(power_.calls.empty());
  EXPECT_EQ(power_.executionStates, (std::vector<std::string>{awake, "ES_CONTINUOUS"}));
}

}  // namespace
