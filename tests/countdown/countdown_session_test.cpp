// A countdown from Start to each of its ends, through a fake window and a recording power
// control: what the user sees, whether the system may sleep again, and whether the power action
// happened.
#include "countdown/countdown_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_line/command_application.h"
#include "common/program_error.h"
#include "resources/resource_ids.h"
#include "tests/countdown/fake_countdown_view.h"
#include "tests/support/quiet_samples.h"

namespace {

class FixedClock : public LocalClock {
 public:
  Delay delayUntil(ClockTime) const override { return Delay{0, 30}; }
  ClockTimeStart startAt(ClockTime) const override { return {}; }
};

class CountdownSessionTest : public ::testing::Test {
 protected:
  // Starts a countdown of that many minutes and ticks up to the tick that shows "01:00 ".
  void startAndTickToTheLastMinute(std::int32_t minutes) {
    view_.minutes = minutes;
    session_.start();
    ticks((minutes - 1) * 60 + 1);
    ASSERT_EQ(view_.status, "01:00 ");
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) session_.tick();
  }
  void apply(const std::vector<std::string>& words) {
    const ParsedCommandLine parsed = parseCommandLine(words);
    ASSERT_FALSE(parsed.error);
    applyCommands(parsed.commands, session_, view_, FixedClock());
  }

  FakeCountdownView view_;
  RecordingPowerControl power_;
  CountdownSession session_{view_, power_};
};

const char kOff[] = "ShutDownWindows(12)";

// Every way a countdown at its last minute can end. Afterwards the system may sleep again, the
// notice is closed and the task bar button shows no progress; only a new countdown started by
// a handed-over /start runs on.
TEST_F(CountdownSessionTest, EveryWayOutEndsTheCountdownCleanly) {
  struct WayOut {
    const char* name;
    bool askFirst;
    std::vector<bool> answers;
    std::function<void()> end;
    std::vector<std::string> actions;
  };
  const WayOut cases[] = {
      {"Stop (also Abbrechen on the notice)", false, {}, [this] { session_.stop(); }, {}},
      {"expiry without a question", false, {}, [this] { ticks(61); }, {kOff}},
      {"expiry, asked, Yes", true, {true}, [this] { ticks(61); }, {kOff}},
      {"expiry, asked, No", true, {false}, [this] { ticks(61); }, {}},
      {"the window closes (also log-off)", false, {}, [this] { session_.end(); }, {}},
      {"a handed-over /stop", false, {}, [this] { apply({"/stop"}); }, {}},
  };
  for (const WayOut& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.askFirst = c.askFirst;
    view_.answers = c.answers;
    startAndTickToTheLastMinute(5);
    EXPECT_EQ(view_.notice.has_value(), !c.askFirst) << "the notice comes only without a question";
    c.end();
    EXPECT_EQ(power_.actions, c.actions);
    EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false}));
    EXPECT_FALSE(view_.notice);
    EXPECT_FALSE(view_.flashing);
    EXPECT_FALSE(view_.taskbar);
    EXPECT_FALSE(view_.ticking);
    EXPECT_FALSE(session_.counting());
    // A later tick or end changes nothing.
    session_.tick();
    session_.end();
    EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false}));
    EXPECT_EQ(power_.actions, c.actions);
  }
}

TEST_F(CountdownSessionTest, StopAndExpiryLeaveTheWindowIdle) {
  for (const bool expire : {false, true}) {
    SCOPED_TRACE(expire ? "expiry" : "Stop");
    view_ = FakeCountdownView();
    startAndTickToTheLastMinute(5);
    if (expire)
      ticks(61);
    else
      session_.stop();
    EXPECT_EQ(view_.status, "Status..");
    EXPECT_FALSE(view_.countingShown);
    EXPECT_EQ(view_.progress.maximum, 300);
    EXPECT_EQ(view_.progress.position, 0);
  }
}

// A /start handed over during the last minute: the running countdown stops first, and the new
// one starts afresh.
TEST_F(CountdownSessionTest, AHandedOverStartReplacesTheRunningCountdown) {
  startAndTickToTheLastMinute(5);
  ASSERT_TRUE(view_.notice);
  apply({"/start", "0:07"});
  EXPECT_FALSE(view_.notice);
  EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(session_.counting());
  EXPECT_TRUE(view_.ticking);
  EXPECT_EQ(view_.progress.maximum, 420);
  EXPECT_EQ(view_.progress.position, 420);
  ASSERT_TRUE(view_.taskbar);
  EXPECT_EQ(view_.taskbar->maximum, 420);
  session_.tick();
  EXPECT_EQ(view_.status, "07:00 ");
  EXPECT_TRUE(power_.actions.empty());
}

// Start while a countdown runs (the window never offers it, but a caller may): the running one
// ends first, so that nothing it held stays behind.
TEST_F(CountdownSessionTest, StartingAgainEndsTheRunningCountdownFirst) {
  startAndTickToTheLastMinute(5);
  view_.minutes = 6;
  session_.start();
  EXPECT_FALSE(view_.notice);
  EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(view_.progress.maximum, 360);
}

TEST_F(CountdownSessionTest, TheNoticeSaysWhatWillHappenAsTheOptionsStandAtEachTick) {
  startAndTickToTheLastMinute(5);
  EXPECT_EQ(view_.notice, "Der PC wird in 60 Sekunden ausgeschaltet.");
  view_.chosen = PowerActionId::Hibernate;  // by the user, or a handed-over /hibernate
  session_.tick();
  EXPECT_EQ(view_.notice, "Der PC wird in 59 Sekunden in den Ruhezustand versetzt.");
  ticks(58);
  EXPECT_EQ(view_.status, "1");
  EXPECT_EQ(view_.notice, "Der PC wird in 1 Sekunde in den Ruhezustand versetzt.");
  session_.tick();
  EXPECT_EQ(view_.status, "");
  EXPECT_EQ(view_.notice, "Der PC wird in 0 Sekunden in den Ruhezustand versetzt.");
  session_.tick();
  EXPECT_EQ(power_.actions, std::vector<std::string>{"EnterSleepState(false)"});
}

// Screen readers say the notice as it opens (with its warning) and again at ten seconds, never
// at every second; after "+10 Min" the next notice is said afresh.
TEST_F(CountdownSessionTest, TheNoticeIsSpokenAsItOpensAndAtTenSecondsOnly) {
  const std::string warning = text(IDS_OTHER_USERS_WARNING);
  const std::string opens = noticeText(PowerActionId::PowerOff, 60);
  const std::string tenLeft = noticeText(PowerActionId::PowerOff, 10);
  for (const bool otherUsers : {false, true}) {
    SCOPED_TRACE(otherUsers ? "other users signed in" : "alone");
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    power_.otherUsers = otherUsers;
    startAndTickToTheLastMinute(5);
    const std::string first = otherUsers ? opens + " " + warning : opens;
    EXPECT_EQ(view_.announced, std::vector<std::string>{first});
    ticks(49);
    EXPECT_EQ(view_.announced, std::vector<std::string>{first}) << "spoken before ten seconds";
    session_.tick();
    ASSERT_EQ(view_.status, "10");
    EXPECT_EQ(view_.announced, (std::vector<std::string>{first, tenLeft}));
    ticks(10);  // the last seconds, up to the empty status
    EXPECT_EQ(view_.announced.size(), 2u);
    session_.stop();
  }
  view_ = FakeCountdownView();
  power_ = RecordingPowerControl();
  startAndTickToTheLastMinute(5);
  session_.extend();
  ticks(600);  // the next last minute begins
  ASSERT_TRUE(view_.notice);
  EXPECT_EQ(view_.announced, (std::vector<std::string>{opens, opens}));
}

TEST_F(CountdownSessionTest, TheNoticeClosesBeforeThePowerAction) {
  startAndTickToTheLastMinute(5);
  ticks(61);
  const std::vector<std::string>& log = view_.log;
  ASSERT_EQ(power_.actions.size(), 1u);
  EXPECT_NE(std::find(log.begin(), log.end(), "notice closes"), log.end());
}

TEST_F(CountdownSessionTest, TenMoreMinutesAfterTheEndChangeNothing) {
  startAndTickToTheLastMinute(5);
  session_.stop();  // "+10 Min" was posted, then Stop came first
  session_.extend();
  EXPECT_EQ(view_.progress.position, 0);
  EXPECT_EQ(view_.progress.maximum, 300);
  EXPECT_FALSE(session_.counting());
  EXPECT_FALSE(view_.taskbar);
}

TEST_F(CountdownSessionTest, TenMoreMinutesCloseTheNoticeAndGrowTheProgress) {
  startAndTickToTheLastMinute(5);
  session_.extend();
  EXPECT_FALSE(view_.notice);
  EXPECT_EQ(view_.progress.maximum, 900);
  EXPECT_EQ(view_.progress.position, 659);
  ASSERT_TRUE(view_.taskbar);
  EXPECT_EQ(view_.taskbar->position, 659);
}

// A countdown started while the expiry's question is open (handed over by another copy) is the
// newer wish: the old countdown's "Yes" must not power the PC off under it.
TEST_F(CountdownSessionTest, ACountdownStartedDuringTheQuestionRunsAndTheOldOneDoesNotAct) {
  view_.askFirst = true;
  view_.whileAsking = [this] { apply({"/start", "0:10"}); };
  session_.start();  // 0:00: tick 1 shows the empty text, tick 2 expires
  ticks(2);
  EXPECT_EQ(view_.questions, std::vector<std::string>{"Diesen PC jetzt ausschalten?"});
  EXPECT_TRUE(power_.actions.empty());
  EXPECT_TRUE(session_.counting());
  EXPECT_EQ(view_.progress.maximum, 600);
  EXPECT_TRUE(power_.awakeHeld());
}

// The settings are saved right before the power action, after the question: a forced power-off
// closes the program without asking it. A refused action is reported with the system's reason;
// a failed save only when the PC then stays on.
TEST_F(CountdownSessionTest, SavesTheSettingsBeforeThePowerActionAndReportsARefusal) {
  const std::string refusedOff = "Der PC konnte nicht ausgeschaltet werden: Richtlinie";
  const struct {
    const char* name;
    PowerActionId action;
    bool askFirst, answer, refuses;
    std::optional<std::string> saveError;
    std::vector<std::string> log;  // from the expiry on
    std::vector<std::string> reports;
  } cases[] = {
      {"unasked",
       PowerActionId::PowerOff,
       false,
       true,
       false,
       std::nullopt,
       {"saves settings", kOff},
       {}},
      {"asked, Yes",
       PowerActionId::PowerOff,
       true,
       true,
       false,
       std::nullopt,
       {"asks", "saves settings", kOff},
       {}},
      {"asked, No", PowerActionId::PowerOff, true, false, false, std::nullopt, {"asks"}, {}},
      {"refused",
       PowerActionId::PowerOff,
       false,
       true,
       true,
       std::nullopt,
       {"saves settings", kOff},
       {refusedOff}},
      {"hibernation refused",
       PowerActionId::Hibernate,
       false,
       true,
       true,
       std::nullopt,
       {"saves settings", "EnterSleepState(false)"},
       {"Der PC konnte nicht in den Ruhezustand versetzt werden: Richtlinie"}},
      {"save failed, action done",
       PowerActionId::PowerOff,
       false,
       true,
       false,
       "Datei voll",
       {"saves settings", kOff},
       {}},
      {"save failed, action refused",
       PowerActionId::PowerOff,
       false,
       true,
       true,
       "Datei voll",
       {"saves settings", kOff},
       {refusedOff, "Datei voll"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    power_.log = &view_.log;
    view_.chosen = c.action;
    view_.askFirst = c.askFirst;
    view_.answers = {c.answer};
    view_.saveError = c.saveError;
    power_.refuses = c.refuses;
    session_.start();
    session_.tick();
    view_.log.clear();
    session_.tick();  // expires
    std::vector<std::string> log;
    for (const std::string& entry : view_.log)
      if (entry != "shows idle") log.push_back(entry);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(view_.reports, c.reports);
  }
}

TEST_F(CountdownSessionTest, ATooLongDelayChangesNothing) {
  view_.hours = 596524;
  EXPECT_THROW(session_.start(), DelayTooLong);
  EXPECT_FALSE(session_.counting());
  EXPECT_FALSE(view_.ticking);
  EXPECT_FALSE(view_.countingShown);
  EXPECT_TRUE(power_.keepAwake.empty());
  EXPECT_FALSE(view_.taskbar);
}

TEST_F(CountdownSessionTest, WithNeitherOptionExpiryAsksNothingAndDoesNothing) {
  view_.chosen.reset();
  view_.askFirst = true;
  view_.minutes = 5;
  session_.start();
  ticks(302);
  EXPECT_TRUE(view_.questions.empty());
  EXPECT_TRUE(power_.actions.empty());
  EXPECT_FALSE(session_.counting());
}

TEST_F(CountdownSessionTest, ANewTaskbarButtonShowsTheProgressOnlyWhileCounting) {
  session_.taskbarButtonCreated();
  EXPECT_FALSE(view_.taskbar);
  view_.minutes = 2;
  session_.start();
  session_.tick();
  view_.taskbar.reset();  // Explorer restarted: the new button shows nothing yet
  session_.taskbarButtonCreated();
  ASSERT_TRUE(view_.taskbar);
  EXPECT_EQ(view_.taskbar->position, 119);
  EXPECT_EQ(view_.taskbar->maximum, 120);
}

TEST_F(CountdownSessionTest, CreationZeroesTheCountersButNeverThoseOfARunningCountdown) {
  view_.minutes = 10;
  session_.start();
  session_.resetCounters();
  EXPECT_EQ(session_.countdown().RestMinuten, 10);
  session_.stop();
  session_.resetCounters();
  EXPECT_EQ(session_.countdown().RestMinuten, 0);
}

// Waiting for a program: the status says so, Stop is the way out, the task bar shows a busy
// button and the system stays awake; when the program ends, the countdown starts with the
// fields' delay as it stands then, exactly as a click on Start would start it.
TEST_F(CountdownSessionTest, WhenTheProgramEndsTheCountdownStartsWithTheFieldsDelay) {
  view_.minutes = 10;
  session_.waitFor(ProgramTarget{"render.exe", 0});
  EXPECT_EQ(view_.status, "Wartet, bis render.exe endet …");
  EXPECT_TRUE(session_.waiting());
  EXPECT_FALSE(session_.counting());
  EXPECT_TRUE(view_.countingShown);  // Start disabled, Stop enabled
  EXPECT_TRUE(view_.taskbarBusy);
  EXPECT_FALSE(view_.ticking);
  EXPECT_EQ(view_.watched, "render.exe");
  EXPECT_TRUE(power_.awakeHeld());
  view_.minutes = 7;  // changed while waiting
  session_.programEnded();
  EXPECT_TRUE(session_.counting());
  EXPECT_FALSE(session_.waiting());
  EXPECT_FALSE(view_.watched);
  EXPECT_EQ(view_.progress.maximum, 420);
  ASSERT_TRUE(view_.taskbar);
  EXPECT_FALSE(view_.taskbarBusy);
  EXPECT_TRUE(power_.awakeHeld());
  session_.tick();
  EXPECT_EQ(view_.status, "07:00 ");
  // A zero delay keeps its meaning: expiry on the second tick.
  session_.stop();
  view_.minutes = 0;
  session_.waitFor(ProgramTarget{{}, 4711});
  EXPECT_EQ(view_.status, "Wartet, bis Prozess 4711 endet …");
  session_.programEnded();
  ticks(2);
  EXPECT_EQ(power_.actions, std::vector<std::string>{kOff});
}

// Every way a wait ends other than the program's end: nothing starts, the watch ends, the
// system may sleep again.
TEST_F(CountdownSessionTest, EveryWayOutEndsTheWait) {
  const struct {
    const char* name;
    std::function<void()> end;
    bool idleShown;  // the window stays and shows its idle state
  } cases[] = {
      {"Stop", [this] { session_.stop(); }, true},
      {"the window closes (also log-off)", [this] { session_.end(); }, false},
      {"a handed-over /stop", [this] { apply({"/stop"}); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    session_.waitFor(ProgramTarget{"render.exe", 0});
    c.end();
    EXPECT_FALSE(session_.active());
    EXPECT_FALSE(view_.watched);
    EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false}));
    EXPECT_FALSE(view_.taskbarBusy);
    if (c.idleShown) {
      EXPECT_EQ(view_.status, "Status..");
      EXPECT_FALSE(view_.countingShown);
    }
    session_.programEnded();  // a late report of the end starts nothing
    EXPECT_FALSE(session_.active());
    EXPECT_TRUE(power_.actions.empty());
  }
}

TEST_F(CountdownSessionTest, AHandedOverStartReplacesTheWait) {
  session_.waitFor(ProgramTarget{"render.exe", 0});
  apply({"/start", "0:07"});
  EXPECT_FALSE(session_.waiting());
  EXPECT_TRUE(session_.counting());
  EXPECT_FALSE(view_.watched);
  EXPECT_EQ(view_.progress.maximum, 420);
  EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false, true}));
}

// /after replaces a running countdown or wait, but only once the new program is watched; with
// /start, that delay follows the program's end.
TEST_F(CountdownSessionTest, AfterReplacesWhatRunsOnlyWhenTheProgramCanBeWatched) {
  startAndTickToTheLastMinute(5);
  view_.unwatchable = {"admin.exe"};
  EXPECT_THROW(apply({"/after", "admin.exe", "/start", "0:10"}), ProgramError);
  EXPECT_TRUE(session_.counting()) << "the countdown goes on";
  EXPECT_TRUE(view_.notice);
  EXPECT_EQ(view_.minutes, 5);

  apply({"/after", "render.exe", "/start", "0:10"});
  EXPECT_TRUE(session_.waiting());
  EXPECT_FALSE(view_.notice);
  EXPECT_FALSE(view_.ticking);
  EXPECT_EQ(view_.minutes, 10);
  apply({"/after", "other.exe"});  // a new wait replaces this one; the watch is the new one
  EXPECT_EQ(view_.watched, "other.exe");
  EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false, true, false, true}));
  session_.programEnded();
  EXPECT_EQ(view_.progress.maximum, 600);
}

TEST_F(CountdownSessionTest, ADelayTooLongWhenTheProgramEndsLeavesTheWindowIdle) {
  session_.waitFor(ProgramTarget{"render.exe", 0});
  view_.hours = 596524;
  EXPECT_THROW(session_.programEnded(), DelayTooLong);
  EXPECT_FALSE(session_.active());
  EXPECT_FALSE(view_.watched);
  EXPECT_EQ(view_.status, "Status..");
  EXPECT_FALSE(power_.awakeHeld());
}

// What another copy hands over (or a waited-for program's end brings) while the expiry's
// question is open is not held up by it: a countdown started then ticks at once, and the old
// expiry acts only if nothing newer came, at most once, and with the options as they stand.
TEST_F(CountdownSessionTest, WhatComesInWhileTheExpiryQuestionIsOpenIsNotHeldUp) {
  const struct {
    const char* name;
    std::vector<std::string> handedOver;
    int ticksInside;  // ticks of the timer while the question is open
    std::optional<std::string> statusInside;
    std::vector<std::string> actions;
    bool countingAfter;
    // Handed over once the ticks inside are done, while the question is still open.
    std::vector<std::string> thenHandedOver = {};
    bool lateReportPending = false;  // of a power-off accepted inside
  } cases[] = {
      {"/start 0:10, then a tick", {"/start", "0:10"}, 1, "10:00 ", {}, true},
      {"/stop, then Yes", {"/stop"}, 0, std::nullopt, {}, false},
      {"a 0:00 countdown that expires inside, Yes to both",
       {"/start", "0:00"},
       2,
       std::nullopt,
       {kOff},
       false,
       {},
       true},
      // The inner question has closed, the outer one is still open: /stop still finds a question
      // to answer, and calls the report of the power-off accepted inside off, as Stop does.
      {"a 0:00 countdown that expires inside, Yes to both, then /stop",
       {"/start", "0:00"},
       2,
       std::nullopt,
       {kOff},
       false,
       {"/stop"},
       false},
      {"/hibernate, then Yes", {"/hibernate"}, 0, std::nullopt, {"EnterSleepState(false)"}, false},
      {"/idle 1, then Yes", {"/idle", "1"}, 0, std::nullopt, {}, false},
      {"/after render.exe, then Yes", {"/after", "render.exe"}, 0, std::nullopt, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.askFirst = true;
    // Every measure readable, so that a wait for quiet can start inside the question.
    view_.sampler.samples = {everyMeasureReadable()};
    bool handedOver = false;
    std::optional<std::string> statusInside;
    view_.whileAsking = [&] {
      if (handedOver) return;  // the question of a countdown started inside comes once more
      handedOver = true;
      apply(c.handedOver);
      ticks(c.ticksInside);
      statusInside = view_.status;
      if (!c.thenHandedOver.empty()) apply(c.thenHandedOver);
    };
    session_.start();  // 0:00: tick 1 shows the empty text, tick 2 expires
    ticks(2);
    EXPECT_TRUE(handedOver);
    if (c.statusInside) {
      EXPECT_EQ(statusInside, c.statusInside);
    }
    EXPECT_EQ(power_.actions, c.actions);
    EXPECT_EQ(session_.counting(), c.countingAfter);
    EXPECT_FALSE(session_.asking());
    EXPECT_EQ(view_.lateReportTimer.has_value(), c.lateReportPending);
  }
}

// Closing the window and the end of the session, from a countdown in its last minute: what
// happens, in which order. The countdown ends (the notice closes) before anything that can show
// a box, and the session shows nothing at its end (the window saved before, without a word).
TEST_F(CountdownSessionTest, ClosingAndTheEndOfTheSessionStopSaveReportAndCloseInThisOrder) {
  const struct {
    const char* name;
    std::function<void()> message;
    std::optional<std::string> saveError;
    std::vector<std::string> log;
    bool countsOn;
  } cases[] = {
      {"closing",
       [this] { session_.close(); },
       std::nullopt,
       {"notice closes", "shows idle", "saves settings", "closes window"},
       false},
      {"closing, the save fails",
       [this] { session_.close(); },
       "Datei voll",
       {"notice closes", "shows idle", "saves settings", "reports Datei voll", "closes window"},
       false},
      {"the session ends",
       [this] { session_.endSession(false); },
       "Datei voll",
       {"notice closes"},
       false},
      {"an installer needs the program's files",
       [this] { session_.endSession(true); },
       "Datei voll",
       {"notice closes", "closes window"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    startAndTickToTheLastMinute(5);
    view_.log.clear();
    view_.logReports = true;
    view_.saveError = c.saveError;
    c.message();
    EXPECT_EQ(view_.log, c.log);
    EXPECT_EQ(session_.counting(), c.countsOn);
    EXPECT_EQ(power_.awakeHeld(), c.countsOn);
    if (!c.countsOn) {
      ticks(61);
      EXPECT_TRUE(power_.actions.empty());
    }
  }
}

// A power-off the system accepted but that did not happen (a program held it up, no end of the
// session came): two minutes later the window says so, with the time it was accepted. Not
// after a hibernation, after which the program goes on by design, nor after a refusal, which is
// reported at once; and whatever comes first (the end of the session, Start, Stop, closing)
// calls the report off.
TEST_F(CountdownSessionTest, APowerOffThatDidNotHappenIsReportedTwoMinutesLater) {
  const std::string late = formatText(IDS_POWER_OFF_NOT_CARRIED_OUT, {"22:58"});
  const struct {
    const char* name;
    PowerActionId action;
    bool refuses;
    std::function<void()> meanwhile;
    bool reported;
  } cases[] = {
      {"power-off accepted, program still running", PowerActionId::PowerOff, false, [] {}, true},
      {"hibernation", PowerActionId::Hibernate, false, [] {}, false},
      // A lock of this session is no end of it: its report does not call the power-off's off.
      {"a lock reported meanwhile", PowerActionId::PowerOff, false,
       [this] { session_.sessionLocked(); }, true},
      {"power-off refused", PowerActionId::PowerOff, true, [] {}, false},
      {"the session ends", PowerActionId::PowerOff, false, [this] { session_.endSession(false); },
       false},
      {"Start", PowerActionId::PowerOff, false,
       [this] {
         view_.minutes = 5;
         session_.start();
       },
       false},
      {"Stop", PowerActionId::PowerOff, false, [this] { session_.stop(); }, false},
      {"closing", PowerActionId::PowerOff, false, [this] { session_.close(); }, false},
      {"a wait for a program", PowerActionId::PowerOff, false,
       [this] {
         session_.waitFor(ProgramTarget{"render.exe", 0});
       },
       false},
      {"a wait for quiet", PowerActionId::PowerOff, false,
       [this] {
         view_.sampler.samples = {everyMeasureReadable()};
         session_.waitForQuiet(QuietSettings{});
       },
       false},
  };
  ASSERT_NE(late.find("Der PC wurde nicht ausgeschaltet."), std::string::npos) << late;
  ASSERT_NE(late.find("22:58"), std::string::npos) << late;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.chosen = c.action;
    power_.refuses = c.refuses;
    view_.now = ClockTime{22, 58, 30};
    session_.start();
    ticks(2);  // expires and acts
    ASSERT_EQ(power_.actions.size(), 1u);
    const bool expected = c.action == PowerActionId::PowerOff && !c.refuses;
    EXPECT_EQ(view_.lateReportTimer, expected ? std::optional<std::int32_t>(120) : std::nullopt);
    view_.now = ClockTime{23, 0, 30};
    c.meanwhile();
    if (view_.lateReportTimer) {
      EXPECT_TRUE(c.reported) << "the report was not called off";
    }
    view_.reports.clear();
    session_.lateReportDue();  // the timer's message, even one already on its way
    EXPECT_EQ(view_.reports,
              c.reported ? std::vector<std::string>{late} : std::vector<std::string>{});
    session_.lateReportDue();
    EXPECT_EQ(view_.reports.size(), c.reported ? 1u : 0u) << "reported once";
  }
}

// Windows accepting the lock means only that it was started: the lock counts once the session
// reports it, within a few seconds; otherwise the window says the PC was not locked, so that
// nobody walks away from an unlocked screen.
TEST_F(CountdownSessionTest, ALockThatTheSessionDoesNotReportIsReported) {
  const std::string notLocked = formatText(IDS_NOT_LOCKED, {"23:10"});
  const struct {
    const char* name;
    bool refuses;
    std::function<void()> meanwhile;
    std::vector<std::string> reports;
  } cases[] = {
      {"the session reports the lock", false, [this] { session_.sessionLocked(); }, {}},
      {"no lock reported", false, [] {}, {notLocked}},
      {"refused at once: its own report, no second one",
       true,
       [] {},
       {formatText(IDS_LOCK_REFUSED, {"Richtlinie"})}},
      {"Stop meanwhile", false, [this] { session_.stop(); }, {}},
  };
  ASSERT_NE(notLocked.find("23:10"), std::string::npos) << notLocked;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.chosen = PowerActionId::Lock;
    power_.refuses = c.refuses;
    view_.now = ClockTime{23, 10, 5};
    session_.start();
    ticks(2);
    ASSERT_EQ(power_.actions, std::vector<std::string>{"LockWorkStation()"});
    EXPECT_EQ(view_.lateReportTimer, c.refuses ? std::nullopt : std::optional<std::int32_t>(10));
    c.meanwhile();
    session_.lateReportDue();
    EXPECT_EQ(view_.reports, c.reports);
    EXPECT_FALSE(session_.active()) << "the program stays idle after the lock";
  }
}

// With other users signed in, a power-off or restart ends their sessions too: the question and
// the notice say so on a line of their own. Other actions leave their sessions alone.
TEST_F(CountdownSessionTest, OtherUsersSignedInAreNamedBeforeTheirWorkIsLost) {
  const std::string warning = text(IDS_OTHER_USERS_WARNING);
  const struct {
    const char* name;
    PowerActionId action;
    bool otherUsers;
    bool warned;
  } cases[] = {
      {"power-off, others signed in", PowerActionId::PowerOff, true, true},
      {"restart, others signed in", PowerActionId::Restart, true, true},
      {"power-off, alone", PowerActionId::PowerOff, false, false},
      {"hibernation, others signed in", PowerActionId::Hibernate, true, false},
      {"sign-out, others signed in", PowerActionId::LogOff, true, false},
      {"lock, others signed in", PowerActionId::Lock, true, false},
      {"displays off, others signed in", PowerActionId::DisplayOff, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string noticeLine = noticeText(c.action, 60);
    // The question.
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    power_.otherUsers = c.otherUsers;
    view_.chosen = c.action;
    view_.askFirst = true;
    view_.answers = {false};
    session_.start();
    ticks(2);
    const std::string question = text(powerAction(c.action).question);
    EXPECT_EQ(view_.questions,
              std::vector<std::string>{c.warned ? question + "\n\n" + warning : question});
    // The notice, from its first second to its last.
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    power_.otherUsers = c.otherUsers;
    view_.chosen = c.action;
    startAndTickToTheLastMinute(5);
    EXPECT_EQ(view_.notice, c.warned ? noticeLine + "\n" + warning : noticeLine);
    ticks(59);
    const std::string lastSecond = noticeText(c.action, 1);
    EXPECT_EQ(view_.notice, c.warned ? lastSecond + "\n" + warning : lastSecond);
  }
}

}  // namespace

namespace {

// A timer that cannot be set, whether the window was idle or a countdown ran: the window is idle
// afterwards, as if Stop had been pressed, and the system may sleep again.
TEST_F(CountdownSessionTest, ATimerThatCannotBeSetLeavesAnIdleWindow) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "while a countdown runs" : "from idle");
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    if (running) startAndTickToTheLastMinute(5);
    view_.timerFails = true;
    view_.minutes = 7;
    EXPECT_THROW(session_.start(), std::runtime_error);
    EXPECT_FALSE(session_.active());
    EXPECT_FALSE(view_.countingShown);
    EXPECT_EQ(view_.status, "Status..");
    EXPECT_EQ(view_.progress.position, 0);
    EXPECT_FALSE(view_.notice);
    EXPECT_FALSE(view_.taskbar);
    EXPECT_FALSE(power_.awakeHeld());
  }
}

TEST_F(CountdownSessionTest, AWaitReplacingACountdownEmptiesTheBar) {
  startAndTickToTheLastMinute(5);
  ASSERT_GT(view_.progress.position, 0);
  session_.waitFor(ProgramTarget{"render.exe", 0});
  EXPECT_EQ(view_.progress.position, 0);
}

// A 0:00 countdown shows the empty status on its first tick; the bar stays at 0, never below.
TEST_F(CountdownSessionTest, TheBarNeverGoesBelowZero) {
  session_.start();
  session_.tick();
  ASSERT_EQ(view_.status, "");
  EXPECT_EQ(view_.progress.position, 0);
  ASSERT_TRUE(view_.taskbar);
  EXPECT_EQ(view_.taskbar->position, 0);
}

// With neither power option checked nothing will happen at expiry, so nothing is announced,
// whether or not "Mit Abfrage" is on.
TEST_F(CountdownSessionTest, NoNoticeWhenNeitherOptionIsChecked) {
  for (const bool askFirst : {false, true}) {
    SCOPED_TRACE(askFirst ? "with the question" : "without the question");
    view_ = FakeCountdownView();
    view_.chosen.reset();
    view_.askFirst = askFirst;
    startAndTickToTheLastMinute(5);
    ticks(30);
    EXPECT_FALSE(view_.notice);
    EXPECT_FALSE(view_.flashing);
  }
}

TEST_F(CountdownSessionTest, TheTaskbarButtonFlashesWhileTheNoticeIsOpen) {
  view_.minutes = 5;
  session_.start();
  ticks(4 * 60);
  EXPECT_FALSE(view_.flashing) << "before the last minute";
  session_.tick();
  ASSERT_TRUE(view_.notice);
  EXPECT_TRUE(view_.flashing);
  session_.extend();
  EXPECT_FALSE(view_.flashing);
}

// Explorer restarted during a wait: the new task bar button shows the busy progress again.
TEST_F(CountdownSessionTest, ANewTaskbarButtonShowsBusyDuringAWait) {
  const struct {
    const char* name;
    std::function<void()> wait;
  } cases[] = {
      {"for a program",
       [this] {
         session_.waitFor(ProgramTarget{"render.exe", 0});
       }},
      {"for quiet",
       [this] {
         view_.sampler.samples = {everyMeasureReadable()};
         session_.waitForQuiet(QuietSettings{});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.end();
    view_ = FakeCountdownView();
    c.wait();
    view_.taskbarBusy = false;  // the new button shows nothing yet
    session_.taskbarButtonCreated();
    EXPECT_TRUE(view_.taskbarBusy);
    EXPECT_FALSE(view_.taskbar);
  }
}

// A wait for quiet handed over while a countdown or a program wait runs replaces it: the
// countdown ticks no more and never acts, the program is no longer watched, and only the wait
// holds the system awake.
TEST_F(CountdownSessionTest, AWaitForQuietEndsTheCountdownOrProgramWaitItReplaces) {
  const struct {
    const char* name;
    std::function<void()> running;
  } cases[] = {
      {"a countdown in its last minute", [this] { startAndTickToTheLastMinute(5); }},
      {"a wait for a program",
       [this] {
         session_.waitFor(ProgramTarget{"render.exe", 0});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.end();
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    c.running();
    view_.sampler.samples = {everyMeasureReadable()};
    apply({"/idle", "1"});
    EXPECT_TRUE(session_.waitingForQuiet());
    EXPECT_FALSE(session_.counting());
    EXPECT_FALSE(session_.waiting());
    EXPECT_FALSE(view_.ticking);
    EXPECT_FALSE(view_.notice);
    EXPECT_FALSE(view_.watched);
    EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false, true}));
    const std::string status = view_.status;
    ticks(5 * 60 + 2);        // the timer's messages already on their way
    session_.programEnded();  // and the watch's
    EXPECT_EQ(view_.status, status);
    EXPECT_TRUE(power_.actions.empty());
    EXPECT_TRUE(session_.waitingForQuiet());
    EXPECT_FALSE(session_.counting());
  }
}

}  // namespace

namespace {

// While the question at expiry waits, the system stays awake for kQuestionAwakeSeconds at most,
// from the countdown on without a gap; then it may sleep, the question still open, and no answer
// is ever taken for a Yes. What starts meanwhile keeps the system awake on its own account.
TEST_F(CountdownSessionTest, TheQuestionKeepsTheSystemAwakeForTenMinutesAtMost) {
  struct Case {
    const char* name;
    bool answer;
    bool limitReached;  // the ten minutes pass while the question is open
    bool startMeanwhile;
    std::vector<bool> keepAwake;  // every KeepSystemAwake call, in order
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {"Yes within ten minutes", true, false, false, {true, false}, {kOff}},
      {"No within ten minutes", false, false, false, {true, false}, {}},
      {"Yes after ten minutes", true, true, false, {true, false}, {kOff}},
      {"a countdown started meanwhile", true, true, true, {true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    view_.askFirst = true;
    view_.answers = {c.answer};
    bool awakeWhileAsked = false;
    bool awakeAfterTheLimit = true;
    std::optional<std::int32_t> timerWhileAsked;
    view_.whileAsking = [&] {
      awakeWhileAsked = power_.awakeHeld();
      timerWhileAsked = view_.questionTimer;
      if (c.startMeanwhile) apply({"/start", "0:07"});
      if (c.limitReached) {
        session_.questionAwakeOver();
        awakeAfterTheLimit = power_.awakeHeld();
      }
    };
    startAndTickToTheLastMinute(1);
    ticks(61);
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_TRUE(awakeWhileAsked);
    EXPECT_EQ(timerWhileAsked, kQuestionAwakeSeconds);
    if (c.limitReached) {
      EXPECT_EQ(awakeAfterTheLimit, c.startMeanwhile);
    }
    EXPECT_EQ(power_.keepAwake, c.keepAwake);
    EXPECT_EQ(power_.actions, c.actions);
    EXPECT_FALSE(view_.questionTimer) << "the timer stops with the question";
    EXPECT_EQ(session_.counting(), c.startMeanwhile);
    session_.end();
  }
  // Without a question nothing is timed.
  view_ = FakeCountdownView();
  power_ = RecordingPowerControl();
  startAndTickToTheLastMinute(1);
  ticks(61);
  EXPECT_EQ(power_.actions, std::vector<std::string>{kOff});
  EXPECT_EQ(power_.keepAwake, (std::vector<bool>{true, false}));
}

// A power-off or restart while another user works at the PC and this one does not is not
// carried out, and the report says why; the actions that end no other session go ahead.
TEST_F(CountdownSessionTest, AnotherUserAtThePcHoldsBackPowerOffAndRestart) {
  struct Case {
    const char* name;
    PowerActionId action;
    bool anotherUser;
    std::vector<std::string> actions;
    std::vector<std::string> reports;
  };
  const std::string heldOff =
      "Ein anderer Benutzer arbeitet gerade an diesem PC. Der PC wurde nicht ausgeschaltet.";
  const std::string heldRestart =
      "Ein anderer Benutzer arbeitet gerade an diesem PC. Der PC wurde nicht neu gestartet.";
  const Case cases[] = {
      {"power-off", PowerActionId::PowerOff, true, {}, {heldOff}},
      {"restart", PowerActionId::Restart, true, {}, {heldRestart}},
      {"power-off, nobody else at the PC", PowerActionId::PowerOff, false, {kOff}, {}},
      {"hibernation", PowerActionId::Hibernate, true, {"EnterSleepState(false)"}, {}},
      {"sleep", PowerActionId::Sleep, true, {"EnterSleepState(true)"}, {}},
      {"sign-out", PowerActionId::LogOff, true, {"LogOff()"}, {}},
      {"lock", PowerActionId::Lock, true, {"LockWorkStation()"}, {}},
      {"displays off", PowerActionId::DisplayOff, true, {"TurnDisplaysOff()"}, {}},
  };
  for (const bool asked : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (asked ? ", asked and Yes" : ""));
      view_ = FakeCountdownView();
      power_ = RecordingPowerControl();
      power_.anotherUserAtThePc = c.anotherUser;
      view_.chosen = c.action;
      view_.askFirst = asked;
      startAndTickToTheLastMinute(1);
      ticks(61);
      EXPECT_EQ(power_.actions, c.actions);
      EXPECT_EQ(view_.reports, c.reports);
      if (!c.reports.empty()) {
        EXPECT_FALSE(view_.lateReportTimer) << "no later report of an action never asked for";
      }
      EXPECT_FALSE(power_.awakeHeld());
      session_.end();
    }
  }
}

}  // namespace

namespace {

// The notice with a lead time ("Hinweis [n] Minuten vorher"): it opens when the status line shows
// that time, counts in minutes and seconds down to the last minute, whose sentences are as they
// always were, and is spoken (and sounds, where asked) as it opens and at ten seconds.
TEST_F(CountdownSessionTest, WithALeadTimeTheNoticeOpensThatEarlyAndCountsDown) {
  for (const bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "with the sound" : "without the sound");
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    session_.setNoticeOptions(5, sound);
    view_.minutes = 9;
    session_.start();
    ticks(240);
    EXPECT_EQ(view_.status, "05:01 ");
    EXPECT_FALSE(view_.notice) << "before the lead time";
    session_.tick();
    const std::string opens = "Der PC wird in 5:00 ausgeschaltet.";
    EXPECT_EQ(view_.notice, opens);
    EXPECT_TRUE(view_.flashing);
    session_.tick();
    EXPECT_EQ(view_.notice, "Der PC wird in 4:59 ausgeschaltet.");
    ticks(238);
    EXPECT_EQ(view_.notice, "Der PC wird in 1:01 ausgeschaltet.");
    session_.tick();
    EXPECT_EQ(view_.notice, "Der PC wird in 60 Sekunden ausgeschaltet.");
    EXPECT_EQ(view_.announced, std::vector<std::string>{opens});
    ticks(50);
    const std::string tenLeft = "Der PC wird in 10 Sekunden ausgeschaltet.";
    EXPECT_EQ(view_.announced, (std::vector<std::string>{opens, tenLeft}));
    const std::vector<std::string> sounds =
        sound ? std::vector<std::string>{opens, tenLeft} : std::vector<std::string>{};
    EXPECT_EQ(view_.sounds, sounds);
    ticks(10);
    EXPECT_EQ(view_.notice, "Der PC wird in 0 Sekunden ausgeschaltet.");
    session_.tick();
    EXPECT_EQ(power_.actions, std::vector<std::string>{kOff});
    EXPECT_FALSE(view_.notice);
  }
}

// Which countdowns get the notice, and at which shown time it opens: the shortest started by hand
// is the lead time plus four minutes; a plan's start (nobody saw it) gets it at any length, at
// once where it begins inside the lead time.
TEST_F(CountdownSessionTest, TheLeadTimeDecidesWhichCountdownsGetTheNoticeAndWhen) {
  const struct {
    std::int32_t leadMinutes;
    std::int32_t minutes;
    bool unattended;
    std::int64_t opensAt;  // the seconds shown as it opens; -1: never
  } cases[] = {
      {1, 5, false, 60},     {1, 4, false, -1},   {5, 9, false, 300}, {5, 8, false, -1},
      {30, 34, false, 1800}, {30, 33, false, -1}, {5, 1, true, 60},   {5, 3, true, 180},
      {5, 7, true, 300},     {1, 1, true, 60},    {30, 2, true, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.minutes) + " min, notice " + std::to_string(c.leadMinutes) +
                 " min before" + (c.unattended ? ", unattended" : ""));
    view_ = FakeCountdownView();
    power_ = RecordingPowerControl();
    session_.setNoticeOptions(c.leadMinutes, false);
    view_.minutes = c.minutes;
    if (c.unattended)
      session_.startUnattended();
    else
      session_.start();
    std::int64_t opensAt = -1;
    for (int tick = 0; tick < c.minutes * 60 + 2 && session_.counting(); ++tick) {
      session_.tick();
      if (view_.notice && opensAt < 0) opensAt = session_.state().secondsLeft;
    }
    EXPECT_EQ(opensAt, c.opensAt);
    EXPECT_EQ(power_.actions, std::vector<std::string>{kOff});
  }
}

// "+10 Min" closes the notice where it takes the time left beyond the lead time (it opens again
// when the lead time is reached); within a lead time of more than ten minutes the notice stays
// and shows the new time. A lead time set while a countdown runs applies from the next Start.
TEST_F(CountdownSessionTest, TenMoreMinutesAndANewLeadTimeWithALeadTime) {
  session_.setNoticeOptions(5, false);
  view_.minutes = 9;
  session_.start();
  ticks(241);
  ASSERT_EQ(view_.notice, "Der PC wird in 5:00 ausgeschaltet.");
  session_.extend();
  EXPECT_FALSE(view_.notice);
  ticks(599);
  EXPECT_EQ(view_.status, "05:01 ");
  EXPECT_FALSE(view_.notice);
  session_.tick();
  EXPECT_EQ(view_.notice, "Der PC wird in 5:00 ausgeschaltet.");
  session_.stop();

  session_.setNoticeOptions(30, false);
  view_.minutes = 40;
  session_.start();
  ticks(601);
  ASSERT_EQ(view_.notice, "Der PC wird in 30:00 ausgeschaltet.");
  ticks(600);
  session_.extend();
  EXPECT_EQ(view_.notice, "Der PC wird in 30:00 ausgeschaltet.");
  session_.tick();
  EXPECT_EQ(view_.notice, "Der PC wird in 29:59 ausgeschaltet.");
  session_.stop();

  session_.setNoticeOptions(1, false);
  view_.minutes = 9;
  session_.start();
  session_.setNoticeOptions(5, false);
  ticks(241);
  EXPECT_FALSE(view_.notice) << "the lead time changed under a running countdown";
  ticks(240);
  EXPECT_EQ(view_.notice, "Der PC wird in 60 Sekunden ausgeschaltet.");
  session_.stop();
  session_.start();
  ticks(241);
  EXPECT_EQ(view_.notice, "Der PC wird in 5:00 ausgeschaltet.") << "from the next Start on";
}

// Where the session stands, as the icon in the notification area learns it: after Start the
// whole delay, at each tick what the status line shows, ten minutes more at once after "+10 Min",
// the program waited for, and idle after Stop.
TEST_F(CountdownSessionTest, TheStateFollowsEveryChangeAsTheStatusLineShowsIt) {
  view_.hours = 1;
  session_.start();
  ASSERT_FALSE(view_.states.empty());
  EXPECT_EQ(view_.states.back().activity, CountdownActivity::Counting);
  EXPECT_EQ(view_.states.back().secondsLeft, 3600);
  session_.tick();
  EXPECT_EQ(view_.status, "Stunden: 1 .. Sekunden: 00");
  EXPECT_EQ(view_.states.back().secondsLeft, 3600);
  session_.tick();
  EXPECT_EQ(view_.status, "59:59 ");
  EXPECT_EQ(view_.states.back().secondsLeft, 3599);
  const std::size_t before = view_.states.size();
  session_.extend();
  EXPECT_EQ(view_.states.size(), before + 1);
  EXPECT_EQ(view_.states.back().secondsLeft, 3599 + 600);
  session_.tick();
  EXPECT_EQ(view_.states.back().secondsLeft, 3598 + 600);
  session_.stop();
  EXPECT_EQ(view_.states.back().activity, CountdownActivity::Idle);
  session_.waitFor(ProgramTarget{"ffmpeg.exe", 0});
  EXPECT_EQ(view_.states.back().activity, CountdownActivity::WaitingForProgram);
  EXPECT_EQ(view_.states.back().program, "ffmpeg.exe");
  EXPECT_EQ(session_.state(), view_.states.back());
  session_.programEnded();
  EXPECT_EQ(view_.states.back().activity, CountdownActivity::Counting);
  session_.end();
  EXPECT_EQ(view_.states.back().activity, CountdownActivity::Idle);
}

}  // namespace
