// Closing the real window and the end of the Windows session while a countdown runs, with a
// settings file that cannot be saved, and the report after a power-off that did not happen.
#include "tests/window/window_fixture_win.h"

#include <memory>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The settings as the window writes them: "Mit Abfrage" off, "Ausschalten" chosen, 0:00.
const char kSettings[] =
    R"(<Configuration><General Left="100" Top="100" CheckBox_MitAbfrage="0" )"
    R"(RadioGroup_ShutDownVariante_ShutDown="1" RadioGroup_ShutDownVariante_Hibernate="0" )"
    R"(SpinEdit_Stunde="0" SpinEdit_Minute="0"/></Configuration>)";

class SessionEndTest : public WindowTest {
 protected:
  // A read-only settings file: every save fails.
  void createWithReadOnlySettings() {
    writeSettings(kSettings);
    SetFileAttributesW(settingsFile().c_str(), FILE_ATTRIBUTE_READONLY);
    createForm();
  }
  void TearDown() override {
    destroyForm();
    SetFileAttributesW(settingsFile().c_str(), FILE_ATTRIBUTE_NORMAL);  // so that it can go
    WindowTest::TearDown();
  }
  // A countdown of one minute whose next tick acts: the changed field is a reason to save.
  void startAtItsLastSecond() {
    setText(ControlId::SpinEdit_Minute, L"1");
    click(ControlId::Button_Start);
    for (int i = 0; i < 61; ++i) tick();
    ASSERT_TRUE(form().counting());
  }
};

// The window is closed to cancel: the failed save's box stays open past the moment the
// countdown would have run out, and the timer's messages keep coming meanwhile.
TEST_F(SessionEndTest, ClosingEndsTheCountdownBeforeTheSavesErrorBox) {
  createWithReadOnlySettings();
  startAtItsLastSecond();
  const HWND window = form().handle();
  bool stopEnabledUnderTheBox = true;
  {
    DialogAnswerer report(IDOK, milliseconds(1500), [&] {
      stopEnabledUnderTheBox = IsWindowEnabled(control(ControlId::Button_Stop)) != FALSE;
      // More than a minute of the timer's messages; those that come due are ticks.
      for (int i = 0; i < 61; ++i) SendMessageW(window, WM_TIMER, 1, 0);
    });
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(report.answered());
    EXPECT_NE(report.seen().text.find(L"setup_shutdown.qel"), std::wstring::npos);
  }
  EXPECT_FALSE(stopEnabledUnderTheBox) << "the countdown still ran under the box";
  EXPECT_TRUE(power_.calls.empty());
  EXPECT_FALSE(IsWindow(window));
}

// The end of the session is answered at once and without a box, even when the save fails; the
// countdown ends with the session, and a called-off end leaves it counting.
TEST_F(SessionEndTest, TheEndOfTheSessionIsAnsweredAtOnceWithoutABox) {
  const struct {
    const char* name;
    BOOL ends;
    bool countingAfter;
  } cases[] = {{"the session ends", TRUE, false}, {"another program called it off", FALSE, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    createWithReadOnlySettings();
    startAtItsLastSecond();
    const HWND window = form().handle();
    // Holds a box open longer than the answer may take, so that a box also shows as a late one.
    DialogAnswerer box(IDOK, milliseconds(1500));
    auto answer = std::make_shared<DWORD_PTR>(0);
    auto answered = std::make_shared<LRESULT>(0);
    auto done = std::make_shared<std::atomic<bool>>(false);
    TestThread system([=] {
      *answered = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                      1000, answer.get());
      *done = true;
    });
    const bool returned = pumpUntil([&] { return done->load(); }, seconds(10));
    if (!returned) system.detach();
    ASSERT_TRUE(returned) << "the question held the system up";
    system.join();
    EXPECT_NE(*answered, 0) << "no answer within a second";
    EXPECT_EQ(*answer, static_cast<DWORD_PTR>(TRUE));
    SendMessageW(window, WM_ENDSESSION, c.ends, ENDSESSION_LOGOFF);
    pump(milliseconds(200));
    EXPECT_FALSE(box.answered()) << "a box at the end of the session";
    EXPECT_EQ(form().counting(), c.countingAfter);
    EXPECT_TRUE(IsWindow(window));
    tick();
    EXPECT_EQ(power_.calls.size(), c.countingAfter ? 1u : 0u);
    destroyForm();
    power_.calls.clear();
  }
}

// An installer that needs the program's files (Restart Manager) ends the session of this
// program alone: the settings are saved without a word and the window closes.
TEST_F(SessionEndTest, AnInstallersEndOfTheSessionSavesAndClosesTheWindow) {
  createForm();
  setText(ControlId::SpinEdit_Minute, L"42");
  click(ControlId::Button_Start);
  const HWND window = form().handle();
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
  EXPECT_TRUE(IsWindow(window)) << "closed before the end was certain";
  SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_NE(readSettings().find(R"(SpinEdit_Minute="42")"), std::string::npos) << readSettings();
  EXPECT_TRUE(power_.calls.empty());
}

// The timer of the report after an accepted power-off: when it comes, the window says that the
// PC was not switched off; the end of the session calls it off.
TEST_F(SessionEndTest, APowerOffThatDidNotHappenIsReportedWhenItsTimerComes) {
  const struct {
    const char* name;
    std::function<void(HWND)> meanwhile;
    bool reported;
  } cases[] = {
      {"still running", [](HWND) {}, true},
      {"the session ended", [](HWND window) { SendMessageW(window, WM_ENDSESSION, TRUE, 0); },
       false},
  };
  constexpr UINT_PTR kLateReportTimer = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    createForm();
    click(ControlId::Button_Start);  // 0:00, "Mit Abfrage" off
    tick();
    tick();
    ASSERT_EQ(power_.calls, std::vector<std::string>{"ShutDownWindows(12)"});
    const HWND window = form().handle();
    c.meanwhile(window);
    {
      DialogAnswerer report(IDOK, milliseconds(100));
      SendMessageW(window, WM_TIMER, kLateReportTimer, 0);
      pump(milliseconds(300));
      EXPECT_EQ(report.answered(), c.reported);
      if (report.answered()) {
        EXPECT_NE(report.seen().text.find(L"Der PC wurde nicht ausgeschaltet."),
                  std::wstring::npos);
      }
    }
    destroyForm();
    power_.calls.clear();
  }
}

}  // namespace

namespace {

// "Sperren" that Windows accepted counts once the session reports the lock (WM_WTSSESSION_CHANGE
// with WTS_SESSION_LOCK); when its timer comes first, the window says that the PC was not
// locked.
TEST_F(SessionEndTest, ALockIsConfirmedByTheSessionsReport) {
  const struct {
    const char* name;
    WPARAM report;  // what the session reports before the timer; 0: nothing
    bool reported;
  } cases[] = {
      {"the session reports the lock", WTS_SESSION_LOCK, false},
      {"only another change of the session", WTS_SESSION_UNLOCK, true},
      {"nothing reported", 0, true},
  };
  constexpr UINT_PTR kLateReportTimer = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettings(
        R"(<Configuration><General CheckBox_MitAbfrage="0" RadioGroup_ShutDownVariante_ShutDown="0" )"
        R"(RadioGroup_ShutDownVariante_Hibernate="0" BeiAblauf="lock" SpinEdit_Stunde="0" )"
        R"(SpinEdit_Minute="0"/></Configuration>)");
    createForm();
    click(ControlId::Button_Start);
    tick();
    tick();
    ASSERT_EQ(power_.calls, std::vector<std::string>{"LockWorkStation()"});
    const HWND window = form().handle();
    if (c.report) SendMessageW(window, WM_WTSSESSION_CHANGE, c.report, 0);
    {
      DialogAnswerer report(IDOK, milliseconds(100));
      SendMessageW(window, WM_TIMER, kLateReportTimer, 0);
      pump(milliseconds(300));
      EXPECT_EQ(report.answered(), c.reported);
      if (report.answered()) {
        EXPECT_NE(report.seen().text.find(L"Der PC wurde nicht gesperrt."), std::wstring::npos);
      }
    }
    EXPECT_FALSE(form().counting());
    destroyForm();
    power_.calls.clear();
  }
}

}  // namespace
