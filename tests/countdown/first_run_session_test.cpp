// The program run first, as the countdown session decides it: started when the time is up
// (after the question's Yes, at once without one), waited for with the status line counting, and
// the action after it however it ends; a report after the action where it could not start, ended
// with a code or ran past its limit; Stop ends the wait without the action.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_line/command_application.h"
#include "countdown/countdown_session.h"
#include "tests/countdown/fake_countdown_view.h"

namespace {

const char kOff[] = "ShutDownWindows(12)";
const RunFirst kBackup{"C:\\Skripte\\backup.cmd", "D:\\Ziel", 1};

class NoClock : public LocalClock {
 public:
  Delay delayUntil(ClockTime) const override { return Delay{0, 0}; }
  ClockTimeStart startAt(ClockTime) const override { return {}; }
};

class FirstRunSessionTest : public ::testing::Test {
 protected:
  // A countdown of 0:00 without the question: its second tick is the expiry.
  void expire() {
    session_.start();
    session_.tick();
    session_.tick();
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) session_.tick();
  }

  FakeCountdownView view_;
  RecordingPowerControl power_;
  CountdownSession session_{view_, power_};
};

// Each way the wait can end: the action follows (with its report where there is one), or, after
// Stop, nothing follows and the program is left running.
TEST_F(FirstRunSessionTest, EachWayTheWaitEndsAndWhatFollows) {
  struct Case {
    const char* name;
    std::optional<std::string> refusal;  // starting it fails so
    std::function<void()> meanwhile;
    std::vector<std::string> actions;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"ends at once with 0", std::nullopt,
       [this] { session_.firstRunEnded(0); }, {kOff}, {}},
      {"ends after a while with a code", std::nullopt,
       [this] {
         ticks(12);
         EXPECT_EQ(view_.status, "Vorher: backup.cmd läuft … (0:12)");
         session_.firstRunEnded(2);
       },
       {kOff}, {"backup.cmd endete mit Code 2."}},
      {"runs past its limit", std::nullopt,
       [this] {
         ticks(59);
         EXPECT_TRUE(power_.actions.empty()) << "before the limit";
         EXPECT_EQ(view_.status, "Vorher: backup.cmd läuft … (0:59)");
         ticks(1);
         // Its end afterwards changes nothing.
         session_.firstRunEnded(0);
       },
       {kOff}, {"backup.cmd lief nach einer Minute noch; länger wurde nicht gewartet."}},
      {"cannot be started", std::string("Das System kann die Datei nicht finden."),
       [] {}, {kOff},
       {"backup.cmd konnte nicht gestartet werden: Das System kann die Datei nicht finden."}},
      {"Stop meanwhile", std::nullopt,
       [this] {
         ticks(3);
         session_.stop();
         session_.firstRunEnded(0);
         ticks(120);
       },
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.keptRunFirst = kBackup;
    view_.runFirstRefusal = c.refusal;
    expire();
    if (!c.refusal) {
      ASSERT_EQ(view_.firstRun, kBackup);
      EXPECT_TRUE(session_.runningFirst());
      EXPECT_TRUE(session_.active()) << "Stop has nothing to stop";
      EXPECT_TRUE(view_.countingShown) << "Start is not greyed";
      EXPECT_EQ(view_.status, "Vorher: backup.cmd läuft … (0:00)");
      EXPECT_TRUE(view_.taskbarBusy);
      EXPECT_TRUE(power_.awakeHeld()) << "the PC may sleep before the backup is done";
      EXPECT_TRUE(power_.actions.empty()) << "the action came before the program ended";
    }
    c.meanwhile();
    EXPECT_EQ(power_.actions, c.actions);
    EXPECT_EQ(view_.reports, c.reports);
    // Whatever followed: idle, the watch ended (the program left running), the system free to
    // sleep, and free before the action (the sleep of a Modern Standby PC needs that).
    EXPECT_FALSE(session_.active());
    EXPECT_FALSE(view_.firstRun);
    EXPECT_FALSE(view_.countingShown);
    EXPECT_EQ(view_.status, "Status..");
    EXPECT_FALSE(power_.awakeHeld());
    for (const bool held : power_.awakeAtActions) EXPECT_FALSE(held);
  }
}

// Where a program runs first: the one its user keeps, read when the time is up; the one of
// "/run" for the countdown that command started; none, and the action at once. The question
// comes first, and after its No nothing runs.
TEST_F(FirstRunSessionTest, WhatRunsFirstAndWhen) {
  const RunFirst changed{"C:\\Skripte\\neu.cmd", "", 5};
  const RunFirst fromCommand{"D:\\vm stop.ps1", "-Force", 2};
  struct Case {
    const char* name;
    std::optional<RunFirst> kept;
    std::vector<std::string> command;  // empty: Start in the window
    bool ask;
    std::vector<bool> answers;
    std::optional<RunFirst> runs;  // what is started at expiry
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"none kept: the action at once", std::nullopt, {}, false, {}, std::nullopt, {kOff}},
      {"the kept one", kBackup, {}, false, {}, kBackup, {"starts C:\\Skripte\\backup.cmd"}},
      {"after the question's Yes", kBackup, {}, true, {true}, kBackup,
       {"asks", "starts C:\\Skripte\\backup.cmd"}},
      {"not after its No", kBackup, {}, true, {false}, std::nullopt, {"asks"}},
      {"the one of /run, in place of the kept one", kBackup,
       {"/start", "0", "/run", "D:\\vm stop.ps1", "/runargs", "-Force", "/runwait", "2"}, false,
       {}, fromCommand, {"starts D:\\vm stop.ps1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    power_.log = &view_.log;
    view_.keptRunFirst = c.kept;
    view_.askFirst = c.ask;
    view_.answers = c.answers;
    if (c.command.empty()) {
      session_.start();
    } else {
      applyCommands(parseCommandLine(c.command).commands, session_, view_, NoClock());
    }
    view_.log.clear();
    ticks(2);
    EXPECT_EQ(view_.firstRun, c.runs);
    std::vector<std::string> log;
    for (const std::string& entry : view_.log)
      if (entry == "asks" || entry.rfind("starts ", 0) == 0 || entry == kOff) log.push_back(entry);
    EXPECT_EQ(log, c.log);
    session_.stop();
  }
  // The kept one is read when the time is up: a change in the dialog meanwhile counts.
  view_ = FakeCountdownView();
  view_.keptRunFirst = kBackup;
  session_.start();
  view_.keptRunFirst = changed;
  EXPECT_EQ(view_.runFirstReads, 0);
  ticks(2);
  EXPECT_EQ(view_.firstRun, changed);
  session_.stop();
  // "/run" goes with the countdown of its command only: the next Start runs the kept one.
  view_ = FakeCountdownView();
  view_.keptRunFirst = kBackup;
  applyCommands(parseCommandLine({"/start", "0:05", "/run", "D:\\x.exe"}).commands, session_,
                view_, NoClock());
  view_.minutes = 0;
  session_.start();
  ticks(2);
  EXPECT_EQ(view_.firstRun, kBackup);
  session_.stop();
}

// A wait for a program or for quiet with "/run" runs it when the countdown after the wait is up.
TEST_F(FirstRunSessionTest, TheRunOfAWaitGoesWithTheCountdownAfterIt) {
  view_.keptRunFirst = kBackup;
  applyCommands(
      parseCommandLine({"/after", "render.exe", "/start", "0", "/run", "D:\\x.exe"}).commands,
      session_, view_, NoClock());
  session_.programEnded();
  ticks(2);
  ASSERT_TRUE(view_.firstRun);
  EXPECT_EQ(view_.firstRun->program, "D:\\x.exe");
  session_.stop();
}

// A start, a handed-over /stop or the window closing while the program runs end the wait; the
// new countdown counts on its own, and no action of the old one comes.
TEST_F(FirstRunSessionTest, WhatComesMeanwhileEndsTheWait) {
  const struct {
    const char* name;
    std::function<void()> comes;
    bool counting;
  } cases[] = {
      {"Start", [this] { view_.minutes = 5;
         session_.start(); }, true},
      {"a handed-over /stop",
       [this] {
         applyCommands(parseCommandLine({"/stop"}).commands, session_, view_, NoClock());
       },
       false},
      {"the window closes", [this] { session_.close(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.keptRunFirst = kBackup;
    expire();
    ASSERT_TRUE(session_.runningFirst());
    c.comes();
    EXPECT_FALSE(session_.runningFirst());
    EXPECT_FALSE(view_.firstRun) << "still watched";
    session_.firstRunEnded(0);
    EXPECT_TRUE(power_.actions.empty());
    EXPECT_EQ(session_.counting(), c.counting);
    session_.end();
  }
}

// What the dialog keeps cannot be read: the action follows all the same, and the report names
// why nothing ran first.
TEST_F(FirstRunSessionTest, AKeptProgramThatCannotBeReadIsNamedAfterTheAction) {
  view_.runFirstUnreadable = "„Vorher ausführen“ konnte nicht gelesen werden: Zugriff verweigert";
  view_.logReports = true;
  power_.log = &view_.log;
  expire();
  EXPECT_EQ(power_.actions, std::vector<std::string>{kOff});
  ASSERT_FALSE(view_.log.empty());
  EXPECT_EQ(view_.log.back(), "reports " + *view_.runFirstUnreadable);
}

}  // namespace
