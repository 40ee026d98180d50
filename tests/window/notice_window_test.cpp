// The notice before a power action without a question, no idle sleep while counting, and the
// progress on the task bar button, through the real window with the recording power interface.
#include "tests/window/window_fixture_win.h"

#include <commctrl.h>

#include "app/win/action_menu_win.h"
#include "app/ui/win/dpi_win.h"
#include "app/win/message_loop_win.h"
#include "app/win/notice_window_win.h"

namespace {

using std::chrono::milliseconds;

const char kAwake[] = "ES_CONTINUOUS | ES_SYSTEM_REQUIRED";
const char kMaySleep[] = "ES_CONTINUOUS";

HWND noticeWindow() { return FindWindowW(kNoticeClass, nullptr); }

HWND noticeChild(const wchar_t* className, const wchar_t* text = nullptr) {
  return FindWindowExW(noticeWindow(), nullptr, className, text);
}

int progressPos(HWND bar) { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); }
int progressMax(HWND bar) { return static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0)); }

class NoticeTest : public WindowTest {
 protected:
  // Starts a countdown with the options given and ticks up to the tick that shows "01:00 ".
  void startAndTickToTheLastMinute(int minutes, bool shutDown, bool mitAbfrage) {
    createForm();
    setChecked(shutDown ? ControlId::RadioGroup_ShutDownVariante_ShutDown
                        : ControlId::RadioGroup_ShutDownVariante_Hibernate);
    SendMessageW(control(ControlId::CheckBox_MitAbfrage), BM_SETCHECK, mitAbfrage, 0);
    setText(ControlId::SpinEdit_Minute, std::to_wstring(minutes));
    click(ControlId::Button_Start);
    ticks((minutes - 1) * 60 + 1);
    ASSERT_EQ(text(control(ControlId::Panel_Status)), L"01:00 ");
  }
  void setChecked(ControlId option) { click(option); }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
  }
  // The notice's buttons post their command to the main window.
  void pressOnNotice(const wchar_t* caption) {
    SendMessageW(noticeChild(L"Button", caption), BM_CLICK, 0, 0);
    pump(milliseconds(20));
  }
};

TEST_F(NoticeTest, AppearsAtTheLastMinuteWithoutTakingTheFocusAndCountsDown) {
  startAndTickToTheLastMinute(5, true, false);
  const HWND notice = noticeWindow();
  ASSERT_NE(notice, nullptr) << "no notice at 01:00";
  EXPECT_EQ(text(notice), L"Veskaro 2024");
  EXPECT_TRUE(IsWindowVisible(notice));
  EXPECT_EQ(GetWindow(notice, GW_OWNER), nullptr);
  const LONG exStyle = GetWindowLongW(notice, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  // Alt+Tab offers it (an unowned window with a title that is no tool window and can be
  // activated), so that the keyboard reaches its buttons.
  EXPECT_FALSE(exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  EXPECT_EQ(text(noticeChild(L"Static")), L"Der PC wird in 60 Sekunden ausgeschaltet.");
  EXPECT_NE(noticeChild(L"Button", L"Abbrechen"), nullptr);
  EXPECT_NE(noticeChild(L"Button", L"+10 Min"), nullptr);
  // The focus stays where the user works: here, where it was after Start.
  EXPECT_NE(GetActiveWindow(), notice);
  EXPECT_EQ(GetFocus(), control(ControlId::Button_Stop));
  // Bottom right of the work area, 12 pixels from its edges.
  RECT r;
  GetWindowRect(notice, &r);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(r.right, work.right - 12);
  EXPECT_EQ(r.bottom, work.bottom - 12);

  tick();
  EXPECT_EQ(text(noticeChild(L"Static")), L"Der PC wird in 59 Sekunden ausgeschaltet.");
  ticks(58);
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"1");
  EXPECT_EQ(text(noticeChild(L"Static")), L"Der PC wird in 1 Sekunde ausgeschaltet.");
  click(ControlId::Button_Stop);
}

TEST_F(NoticeTest, AbbrechenStopsTheCountdown) {
  startAndTickToTheLastMinute(5, true, false);
  pressOnNotice(L"Abbrechen");
  EXPECT_EQ(noticeWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Stop)));
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Status..");
  EXPECT_EQ(progressPos(control(ControlId::ProgressBar1)), 0);
  ticks(70);
  EXPECT_TRUE(power_.calls.empty());
  EXPECT_EQ(text(control(ControlId::SpinEdit_Minute)), L"5");  // the fields stay as they were
}

TEST_F(NoticeTest, TenMoreMinutesCloseItGrowTheBarAndMoveTheExpiryBy600Ticks) {
  startAndTickToTheLastMinute(5, false, false);  // hibernate
  EXPECT_EQ(text(noticeChild(L"Static")),
            L"Der PC wird in 60 Sekunden in den Ruhezustand versetzt.");
  const HWND bar = control(ControlId::ProgressBar1);
  ASSERT_EQ(progressMax(bar), 300);
  ASSERT_EQ(progressPos(bar), 59);
  pressOnNotice(L"+10 Min");
  EXPECT_EQ(noticeWindow(), nullptr);
  EXPECT_EQ(progressMax(bar), 900);
  EXPECT_EQ(progressPos(bar), 659);
  EXPECT_EQ(text(control(ControlId::SpinEdit_Minute)), L"5");
  tick();
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"10:59 ");
  // Tick 241 showed "01:00 "; without "+10 Min" tick 302 would have expired.
  ticks(599);  // up to tick 841, which shows "01:00 " again
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"01:00 ");
  EXPECT_NE(noticeWindow(), nullptr) << "the notice comes again at the next minute";
  ticks(60);  // tick 901: the empty status
  EXPECT_TRUE(power_.calls.empty());
  tick();  // tick 902 = 302 + 600
  EXPECT_EQ(power_.calls, std::vector<std::string>{"EnterSleepState(false)"});
  EXPECT_FALSE(power_.noticeOpenAtAction) << "the notice was still open at the power action";
  EXPECT_EQ(noticeWindow(), nullptr);
}

TEST_F(NoticeTest, IsGoneBeforeThePowerActionAtExpiry) {
  startAndTickToTheLastMinute(5, true, false);
  ticks(61);
  EXPECT_EQ(power_.calls, std::vector<std::string>{"ShutDownWindows(12)"});
  EXPECT_FALSE(power_.noticeOpenAtAction);
  EXPECT_EQ(noticeWindow(), nullptr);
}

TEST_F(NoticeTest, NoneWithTheQuestionAndNoneForShortCountdowns) {
  const struct {
    const char* name;
    int minutes;
    bool mitAbfrage;
  } cases[] = {{"with the question", 5, true}, {"four minutes", 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startAndTickToTheLastMinute(c.minutes, true, c.mitAbfrage);
    EXPECT_EQ(noticeWindow(), nullptr);
    ticks(10);
    EXPECT_EQ(noticeWindow(), nullptr);
    click(ControlId::Button_Stop);
    destroyForm();
  }
}

TEST_F(NoticeTest, TabMovesBetweenTheButtonsEnterPressesAndEscapeIsAbbrechen) {
  startAndTickToTheLastMinute(5, true, false);
  const HWND notice = noticeWindow();
  const auto press = [](HWND window, WPARAM key) {
    MSG down{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    if (!handleDialogKeys(window, down)) {
      TranslateMessage(&down);
      DispatchMessageW(&down);
    }
    MSG up{GetFocus(), WM_KEYUP, key, 0, 0, {}};
    if (!handleDialogKeys(window, up)) DispatchMessageW(&up);
    pump(milliseconds(20));
  };
  const HWND cancel = noticeChild(L"Button", L"Abbrechen");
  const HWND extend = noticeChild(L"Button", L"+10 Min");
  SetFocus(cancel);
  press(notice, VK_TAB);
  EXPECT_EQ(GetFocus(), extend);
  press(notice, VK_TAB);
  EXPECT_EQ(GetFocus(), cancel);
  // Enter on "+10 Min" adds ten minutes and closes the notice.
  SetFocus(extend);
  press(notice, VK_RETURN);
  EXPECT_EQ(noticeWindow(), nullptr);
  EXPECT_EQ(progressMax(control(ControlId::ProgressBar1)), 900);
  // At the next last minute, Esc stops.
  ticks(600);
  ASSERT_NE(noticeWindow(), nullptr);
  SetFocus(noticeChild(L"Button", L"+10 Min"));
  press(noticeWindow(), VK_ESCAPE);
  EXPECT_EQ(noticeWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
}

// Each way a countdown ends gives up the request to stay awake, once; starting asks for it.
TEST_F(NoticeTest, NoIdleSleepWhileCountingAndTheRequestEndsOnEveryWayOut) {
  const struct {
    const char* name;
    std::function<void()> end;
  } cases[] = {{"Stop", [this] { click(ControlId::Button_Stop); }},
               {"Abbrechen on the notice", [this] { pressOnNotice(L"Abbrechen"); }},
               {"Alt+F4 on the notice",
                [this] {
                  SendMessageW(noticeWindow(), WM_CLOSE, 0, 0);
                  pump(milliseconds(20));
                }},
               {"expiry", [this] { ticks(61); }},
               {"closing the window", [this] { SendMessageW(form().handle(), WM_CLOSE, 0, 0); }},
               {"log-off", [this] {
                  SendMessageW(form().handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                  SendMessageW(form().handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    power_.executionStates.clear();
    startAndTickToTheLastMinute(5, true, false);
    EXPECT_EQ(power_.executionStates, std::vector<std::string>{kAwake});
    c.end();
    EXPECT_EQ(power_.executionStates, (std::vector<std::string>{kAwake, kMaySleep}));
    EXPECT_EQ(noticeWindow(), nullptr);
    destroyForm();
    EXPECT_EQ(power_.executionStates, (std::vector<std::string>{kAwake, kMaySleep}));
  }
}

// Activating the notice (a click on it, Alt+Tab) puts the focus on the button that had it, so
// that Enter and Space act at once: Abbrechen first, "+10 Min" after the user moved there.
TEST_F(NoticeTest, ActivatingItFocusesTheButtonThatHadTheFocus) {
  startAndTickToTheLastMinute(5, true, false);
  const HWND notice = noticeWindow();
  const HWND cancel = noticeChild(L"Button", L"Abbrechen");
  const HWND extend = noticeChild(L"Button", L"+10 Min");
  SetActiveWindow(notice);
  EXPECT_EQ(GetFocus(), cancel);
  SetFocus(extend);
  SetActiveWindow(form().handle());
  EXPECT_NE(GetFocus(), extend);
  SetActiveWindow(notice);
  EXPECT_EQ(GetFocus(), extend);
  click(ControlId::Button_Stop);
}

struct WindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND window) { DestroyWindow(window); }
};
using UniqueWindow = UniqueResource<HWND, WindowTraits>;

// Whether a is above b among the top-level windows.
bool above(HWND a, HWND b) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

// A window that became topmost after the notice opened covers it only until the next tick.
TEST_F(NoticeTest, StaysAboveAWindowThatBecameTopmostLater) {
  startAndTickToTheLastMinute(5, true, false);
  const HWND notice = noticeWindow();
  const UniqueWindow other(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"other",
                                           WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                           nullptr));
  ASSERT_TRUE(other);
  SetWindowPos(other.get(), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ASSERT_TRUE(above(other.get(), notice));
  tick();
  EXPECT_TRUE(above(notice, other.get()));
  click(ControlId::Button_Stop);
}

HWND alertedWindow = nullptr;
LONG alertedObject = 0;

void CALLBACK recordAlert(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
  alertedWindow = window;
  alertedObject = object;
}

// It never takes the focus, so a screen reader would not read it: it raises an alert, which
// screen readers announce.
TEST_F(NoticeTest, RaisesAnAlertWhenItOpens) {
  alertedWindow = nullptr;
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, recordAlert,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  startAndTickToTheLastMinute(5, true, false);
  pumpUntil([] { return alertedWindow != nullptr; }, std::chrono::seconds(2));
  UnhookWinEvent(hook);
  EXPECT_EQ(alertedWindow, noticeWindow());
  EXPECT_EQ(alertedObject, OBJID_CLIENT);
  click(ControlId::Button_Stop);
}

// Moved to a monitor of another resolution, the notice takes its own size there and its place
// at the bottom right of that work area, whatever rectangle the system suggests.
TEST_F(NoticeTest, AtAnotherResolutionItIsPlacedByItsOwnRule) {
  startAndTickToTheLastMinute(5, true, false);
  const HWND notice = noticeWindow();
  RECT suggested{100, 100, 100 + 700, 100 + 250};  // scaled once more, as the system might
  SendMessageW(notice, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT r;
  GetWindowRect(notice, &r);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const SIZE size = windowSizeForClient(SIZE{495, 138}, GetWindowLongW(notice, GWL_STYLE),
                                        GetWindowLongW(notice, GWL_EXSTYLE), 144);
  EXPECT_EQ(r.right - r.left, size.cx);
  EXPECT_EQ(r.bottom - r.top, size.cy);
  EXPECT_EQ(r.right, work.right - 18);
  EXPECT_EQ(r.bottom, work.bottom - 18);
  // "+10 Min" is whole inside the notice.
  RECT extend;
  GetWindowRect(noticeChild(L"Button", L"+10 Min"), &extend);
  RECT client;
  GetClientRect(notice, &client);
  MapWindowPoints(notice, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_LE(extend.right, client.right);
  EXPECT_LE(extend.bottom, client.bottom);
  click(ControlId::Button_Stop);
}

TEST_F(NoticeTest, TheTaskBarButtonShowsTheBarsProgressWhileCounting) {
  createForm();
  SendMessageW(form().handle(), RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
  setText(ControlId::SpinEdit_Minute, L"2");
  click(ControlId::Button_Start);
  tick();
  tick();
  click(ControlId::Button_Stop);
  EXPECT_EQ(taskbar_.calls, (std::vector<std::string>{"buttonCreated", "show 120/120",
                                                      "show 119/120", "show 118/120", "hide"}));
}

}  // namespace

namespace {

// The notice's two buttons stand 8 pixels apart at 96 dpi, and as much more at higher
// resolutions (12 at 144 dpi).
TEST_F(NoticeTest, TheButtonsGapGrowsWithTheResolution) {
  startAndTickToTheLastMinute(5, true, false);
  const HWND notice = noticeWindow();
  ASSERT_NE(notice, nullptr);
  const auto gap = [] {
    RECT cancel, extend;
    GetWindowRect(noticeChild(L"Button", L"Abbrechen"), &cancel);
    GetWindowRect(noticeChild(L"Button", L"+10 Min"), &extend);
    return extend.left - cancel.right;
  };
  if (dpiForWindow(notice) == 96) {
    EXPECT_EQ(gap(), 8);
  }
  RECT suggested{100, 100, 100 + 700, 100 + 250};
  SendMessageW(notice, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(gap(), 12);
  click(ControlId::Button_Stop);
}

}  // namespace

namespace {

// With other users signed in, the notice names them on a line of its own, and grows to hold it:
// the line stands between the countdown's text and the buttons, and the notice keeps its place
// at the bottom right.
TEST_F(NoticeTest, OtherUsersSignedInGetALineOfTheirOwn) {
  int heightAlone = 0;
  for (const bool otherUsers : {false, true}) {
    SCOPED_TRACE(otherUsers ? "other users signed in" : "alone");
    power_.otherUsers = otherUsers;
    startAndTickToTheLastMinute(5, true, false);
    const HWND notice = noticeWindow();
    ASSERT_NE(notice, nullptr);
    const HWND line = noticeChild(L"Static");
    const HWND warning = FindWindowExW(notice, line, L"Static", nullptr);
    ASSERT_NE(warning, nullptr);
    RECT r;
    GetWindowRect(notice, &r);
    if (!otherUsers) {
      heightAlone = r.bottom - r.top;
      EXPECT_EQ(text(warning), L"");
    } else {
      EXPECT_EQ(text(warning),
                L"Andere Benutzer sind angemeldet. Ihre nicht gespeicherte Arbeit geht verloren.");
      EXPECT_GT(r.bottom - r.top, heightAlone);
      RECT lineRect, warningRect, buttonRect;
      GetWindowRect(line, &lineRect);
      GetWindowRect(warning, &warningRect);
      GetWindowRect(noticeChild(L"Button", L"Abbrechen"), &buttonRect);
      EXPECT_GE(warningRect.top, lineRect.bottom);
      EXPECT_LE(warningRect.bottom, buttonRect.top);
      tick();
      EXPECT_EQ(text(warning),
                L"Andere Benutzer sind angemeldet. Ihre nicht gespeicherte Arbeit geht verloren.");
    }
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(r.bottom, work.bottom - 12);
    click(ControlId::Button_Stop);
    destroyForm();
  }
}

}  // namespace

namespace {

// The action changed during the last minute: the other users' warning goes with an action that
// leaves their sessions alone and comes back with one that ends them. The notice shrinks and
// grows with its warning line, stays at the bottom right, and its buttons stay whole inside it.
TEST_F(NoticeTest, TheWarningLineComesAndGoesWithTheActionAndTheButtonsStayInside) {
  power_.otherUsers = true;
  startAndTickToTheLastMinute(5, true, false);
  const HWND notice = noticeWindow();
  ASSERT_NE(notice, nullptr);
  const HWND line = noticeChild(L"Static");
  const HWND warning = FindWindowExW(notice, line, L"Static", nullptr);
  ASSERT_NE(warning, nullptr);
  const std::wstring warned =
      L"Andere Benutzer sind angemeldet. Ihre nicht gespeicherte Arbeit geht verloren.";
  const auto height = [notice] {
    RECT r;
    GetWindowRect(notice, &r);
    return r.bottom - r.top;
  };
  const auto buttonsInside = [notice] {
    RECT client;
    GetClientRect(notice, &client);
    for (const wchar_t* caption : {L"Abbrechen", L"+10 Min"}) {
      RECT button;
      GetWindowRect(noticeChild(L"Button", caption), &button);
      MapWindowPoints(nullptr, notice, reinterpret_cast<POINT*>(&button), 2);
      RECT inside;
      if (!IntersectRect(&inside, &button, &client) || !EqualRect(&inside, &button)) return false;
    }
    return true;
  };
  const int warnedHeight = height();
  ASSERT_EQ(text(warning), warned);
  const struct {
    const char* name;
    std::function<void()> choose;
    bool warnedAfter;
  } steps[] = {
      {"Hibernate chosen", [this] { click(ControlId::RadioGroup_ShutDownVariante_Hibernate); },
       false},
      {"Neu starten chosen in the window menu",
       [this] {
         SendMessageW(form().handle(), WM_SYSCOMMAND, ActionMenu::command(PowerActionId::Restart),
                      0);
       },
       true},
      {"Sperren chosen in the window menu",
       [this] {
         SendMessageW(form().handle(), WM_SYSCOMMAND, ActionMenu::command(PowerActionId::Lock), 0);
       },
       false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.choose();
    tick();
    EXPECT_EQ(text(warning), step.warnedAfter ? warned : L"");
    if (step.warnedAfter) {
      EXPECT_EQ(height(), warnedHeight);
    } else {
      EXPECT_LT(height(), warnedHeight);
    }
    EXPECT_TRUE(buttonsInside());
    RECT r, work;
    GetWindowRect(notice, &r);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(r.bottom, work.bottom - MulDiv(12, dpiForWindow(notice), 96));
  }
  click(ControlId::Button_Stop);
}

}  // namespace
