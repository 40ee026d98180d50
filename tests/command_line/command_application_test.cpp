// Switches applied to the window as the user would set them: the options first, then Stop,
// then the delay and Start.
#include "command_line/command_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_error.h"
#include "tests/countdown/fake_countdown_view.h"

namespace {

// The local clock at a fixed moment; records what it was asked.
class FakeClock : public LocalClock {
 public:
  mutable std::vector<std::string> asked;
  Delay delayUntilAnswer{1, 5};
  ClockTimeStart startAnswer;
  Delay delayUntil(ClockTime target) const override {
    asked.push_back(std::to_string(target.hour) + ":" + std::to_string(target.minute));
    return delayUntilAnswer;
  }
  ClockTimeStart startAt(ClockTime target) const override {
    asked.push_back("late " + std::to_string(target.hour) + ":" + std::to_string(target.minute));
    return startAnswer;
  }
};

struct ApplyCase {
  const char* name;
  bool counting;  // a countdown of 10 minutes runs when the switches arrive
  std::vector<std::string> words;
  std::vector<std::string> log;  // what happens to the window, in order
};

TEST(CommandApplication, OptionsFirstThenStopThenTheDelayAndStart) {
  const ApplyCase cases[] = {
      {"nothing", false, {}, {}},
      {"options alone", false, {"/hibernate", "/ask"}, {"choose hibernate", "setMitAbfrage 1"}},
      {"start with options",
       false,
       {"/start", "1:30", "/noask", "/poweroff"},
       {"choose poweroff", "setMitAbfrage 0", "setStunde 1", "setMinute 30", "shows counting"}},
      {"start while counting stops first",
       true,
       {"/start", "0:07", "/hibernate"},
       {"choose hibernate", "shows idle", "setStunde 0", "setMinute 7", "shows counting"}},
      {"at through the clock",
       false,
       {"/at", "23:00"},
       {"setStunde 1", "setMinute 5", "shows counting"}},
      {"stop while counting", true, {"/stop", "/ask"}, {"setMitAbfrage 1", "shows idle"}},
      {"stop while idle does nothing more", false, {"/stop"}, {}},
      {"after with a delay, while counting",
       true,
       {"/after", "a.exe", "/start", "0:05", "/noask"},
       {"setMitAbfrage 0", "watches a.exe", "shows counting", "setStunde 0", "setMinute 5"}},
      {"after alone keeps the fields",
       false,
       {"/after", "a.exe"},
       {"watches a.exe", "shows counting"}},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCountdownView view;
    RecordingPowerControl power;
    CountdownSession session(view, power);
    if (c.counting) {
      view.minutes = 10;
      session.start();
      session.tick();
    }
    view.log.clear();
    const ParsedCommandLine parsed = parseCommandLine(c.words);
    ASSERT_FALSE(parsed.error);
    FakeClock clock;
    applyCommands(parsed.commands, session, view, clock);
    EXPECT_EQ(view.log, c.log);
  }
}

TEST(CommandApplication, AtAsksTheClockForItsTargetOnly) {
  FakeCountdownView view;
  RecordingPowerControl power;
  CountdownSession session(view, power);
  FakeClock clock;
  applyCommands(parseCommandLine({"/at", "7:05"}).commands, session, view, clock);
  EXPECT_EQ(clock.asked, std::vector<std::string>{"7:5"});
  applyCommands(parseCommandLine({"/start", "0:10"}).commands, session, view, clock);
  EXPECT_EQ(clock.asked.size(), 1u);
}

// "/at" with "/late": a time still to come is waited for, one passed by at most that many
// minutes counts down one minute, one passed by more changes nothing but the status line; a
// countdown started so gets the notice whatever its length, since nobody started it by hand.
TEST(CommandApplication, AClockTimeThatMayComeLate) {
  const ClockTimeStart ahead{false, 0, 299};
  const ClockTimeStart thisMinute{true, 0, 0};
  const ClockTimeStart oneLate{true, 1, 0};
  const ClockTimeStart sixtyLate{true, 60, 0};
  const ClockTimeStart sixtyOneLate{true, 61, 0};
  const std::vector<std::string> plan = {"/at", "23:00", "/late", "60", "/poweroff", "/noask"};
  const std::vector<std::string> oneMinute = {"choose poweroff", "setMitAbfrage 0", "setStunde 0",
                                              "setMinute 1", "shows counting"};
  const std::string missed = "Zeitplan 23:00 verpasst (00:01).";
  struct Case {
    const char* name;
    bool counting;  // a countdown of 10 minutes runs when the switches arrive
    ClockTimeStart due;
    std::vector<std::string> words;
    std::vector<std::string> log;
    std::string status;  // after the first tick, where one comes
    bool notice;         // the notice is open at the first tick
  };
  const Case cases[] = {
      {"on time: five minutes until then",
       false,
       ahead,
       plan,
       {"choose poweroff", "setMitAbfrage 0", "setStunde 0", "setMinute 5", "shows counting"},
       "05:00 ",
       false},
      {"in the minute itself", false, thisMinute, plan, oneMinute, "01:00 ", true},
      {"1 minute late", false, oneLate, plan, oneMinute, "01:00 ", true},
      {"60 minutes late", false, sixtyLate, plan, oneMinute, "01:00 ", true},
      {"61 minutes late: missed", false, sixtyOneLate, plan, {}, missed, false},
      {"late, while counting: replaces the countdown",
       true,
       sixtyLate,
       plan,
       {"choose poweroff", "setMitAbfrage 0", "shows idle", "setStunde 0", "setMinute 1",
        "shows counting"},
       "01:00 ",
       true},
      {"missed, while counting: the countdown goes on",
       true,
       sixtyOneLate,
       plan,
       {},
       "09:59 ",
       false},
      {"/late 0: the minute itself",
       false,
       thisMinute,
       {"/at", "23:00", "/late", "0", "/noask"},
       {"setMitAbfrage 0", "setStunde 0", "setMinute 1", "shows counting"},
       "01:00 ",
       true},
      {"/late 0: a minute later is missed",
       false,
       oneLate,
       {"/at", "23:00", "/late", "0", "/noask"},
       {},
       missed,
       false},
      {"1 minute late, asked: no notice",
       false,
       oneLate,
       {"/at", "23:00", "/late", "60", "/ask"},
       {"setMitAbfrage 1", "setStunde 0", "setMinute 1", "shows counting"},
       "01:00 ",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCountdownView view;
    view.now = ClockTime{0, 1};
    RecordingPowerControl power;
    CountdownSession session(view, power);
    if (c.counting) {
      view.minutes = 10;
      session.start();
      session.tick();
    }
    view.log.clear();
    const ParsedCommandLine parsed = parseCommandLine(c.words);
    ASSERT_FALSE(parsed.error);
    FakeClock clock;
    clock.startAnswer = c.due;
    applyCommands(parsed.commands, session, view, clock);
    EXPECT_EQ(view.log, c.log);
    EXPECT_EQ(clock.asked, std::vector<std::string>{"late 23:0"}) << "never delayUntil";
    session.tick();
    EXPECT_EQ(view.status, c.status);
    EXPECT_EQ(view.notice.has_value(), c.notice);
    EXPECT_TRUE(power.actions.empty());
  }
}

// An action the window does not offer (hibernation impossible) refuses the whole command line
// before anything changes.
TEST(CommandApplication, AnActionTheWindowDoesNotOfferChangesNothing) {
  FakeCountdownView view;
  view.notOffered = {PowerActionId::Hibernate};
  RecordingPowerControl power;
  CountdownSession session(view, power);
  FakeClock clock;
  try {
    applyCommands(parseCommandLine({"/hibernate", "/noask", "/start", "0:05"}).commands, session,
                  view, clock);
    ADD_FAILURE() << "no refusal";
  } catch (const ProgramError& error) {
    EXPECT_NE(std::string(error.what()).find("Ruhezustand"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(view.log.empty());
  EXPECT_FALSE(session.counting());
}

}  // namespace
