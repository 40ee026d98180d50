// The program run first in the real window, started through a recorder of CreateProcessW: when
// the time is up it starts (in its folder, through the system's cmd.exe for a script), the status
// line counts while it runs with Start greyed and Stop to press, and then the action follows
// with the report after it; Stop ends the wait without the action; a settings file that names a
// program is not obeyed.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/win/wide_string_win.h"
#include "run_first/win/first_run_process_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class RunFirstWindowTest : public WindowTest {
 protected:
  // A countdown of 0:00 without the question, to its expiry on the second tick. The window's
  // own timer is silenced: the ticks are the test's.
  void startAndExpire() {
    setText(ControlId::SpinEdit_Stunde, L"0");
    setText(ControlId::SpinEdit_Minute, L"0");
    if (isChecked(ControlId::CheckBox_MitAbfrage)) click(ControlId::CheckBox_MitAbfrage);
    click(ControlId::Button_Start);
    tick();
    tick();
  }
  // A tick of the window's timer while the program run first runs (no countdown counts then).
  void waitTick() {
    KillTimer(form().handle(), 1);
    form().Timer1Timer();
  }
  std::wstring status() { return text(control(ControlId::Panel_Status)); }
  bool enabled(ControlId id) { return IsWindowEnabled(control(id)) != FALSE; }
};

TEST_F(RunFirstWindowTest, TheProgramRunsWhenTheTimeIsUpAndTheActionFollows) {
  const std::string script = narrow((folder_ / "backup.cmd").wstring());
  struct Case {
    const char* name;
    std::optional<std::string> refusal;      // starting it fails so
    std::function<void()> meanwhile;  // while it runs
    std::vector<std::string> calls;          // the power actions
    std::wstring report;                     // the report after the action; empty: none
  };
  const Case cases[] = {
      {"ends with 0", std::nullopt, [this] { starter_.end(0); },
       {"ShutDownWindows(12)"}, L""},
      {"ends with a code", std::nullopt, [this] { starter_.end(2); },
       {"ShutDownWindows(12)"}, L"backup.cmd endete mit Code 2."},
      {"Stop meanwhile", std::nullopt,
       [this] {
         click(ControlId::Button_Stop);
         starter_.end(0);
       },
       {}, L""},
      {"cannot be started", std::string("Zugriff verweigert."), [] {},
       {"ShutDownWindows(12)"}, L"backup.cmd konnte nicht gestartet werden: Zugriff verweigert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    createForm();
    runFirstStore_.kept = RunFirst{script, "a&b", 1};
    starter_.refusal = c.refusal;
    power_.calls.clear();
    taskbar_.calls.clear();
    DialogAnswerer answerer(IDOK, milliseconds(100));
    startAndExpire();
    if (!c.refusal) {
      ASSERT_FALSE(starter_.started.empty());
      const ProcessStart& started = starter_.started.back();
      EXPECT_EQ(started.application, nativeSystemFolder() + L"\\cmd.exe");
      EXPECT_NE(started.commandLine.find(L"\"" + widen(script) + L"\" a^&b"), std::wstring::npos)
          << narrow(started.commandLine);
      EXPECT_EQ(started.folder, folder_.wstring());
      EXPECT_EQ(status(), L"Vorher: backup.cmd läuft … (0:00)");
      EXPECT_FALSE(enabled(ControlId::Button_Start));
      EXPECT_TRUE(enabled(ControlId::Button_Stop));
      EXPECT_TRUE(form().runningFirst());
      ASSERT_FALSE(taskbar_.calls.empty());
      EXPECT_EQ(taskbar_.calls.back(), "busy");
      for (int i = 0; i < 12; ++i) waitTick();
      EXPECT_EQ(status(), L"Vorher: backup.cmd läuft … (0:12)");
      EXPECT_TRUE(power_.calls.empty()) << "the action came before the program ended";
    }
    c.meanwhile();
    pumpUntil([&] { return !form().runningFirst() && (c.report.empty() || answerer.answered()); },
              seconds(10));
    pump(milliseconds(200));
    EXPECT_EQ(power_.calls, c.calls);
    EXPECT_EQ(answerer.answered() ? answerer.seen().text : L"", c.report);
    EXPECT_FALSE(form().runningFirst());
    EXPECT_TRUE(enabled(ControlId::Button_Start));
    EXPECT_FALSE(enabled(ControlId::Button_Stop));
    starter_.refusal.reset();
    destroyForm();
  }
}

// A settings file beside the program that names a program to run is not obeyed: only what the
// user's own store keeps runs first, and here it keeps nothing.
TEST_F(RunFirstWindowTest, ASettingsFileThatNamesAProgramIsNotObeyed) {
  writeSettings(
      "<?xml version=\"1.0\"?>\n<Configuration>\n"
      "  <General RadioGroup_ShutDownVariante_ShutDown=\"1\" CheckBox_MitAbfrage=\"0\"/>\n"
      "  <RunFirst Program=\"C:\\Windows\\System32\\calc.exe\" Arguments=\"\" WaitMinutes=\"5\"/>\n"
      "  <General Program=\"C:\\Windows\\System32\\calc.exe\"/>\n"
      "</Configuration>\n");
  createForm();
  startAndExpire();
  EXPECT_TRUE(starter_.started.empty());
  EXPECT_EQ(power_.calls, std::vector<std::string>{"ShutDownWindows(12)"});
}

}  // namespace
