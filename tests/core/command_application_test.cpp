// Switches applied to the window as the user would set them: the options first, then Stop,
// then the delay and Start.
#include "app/command_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_error.h"
#include "tests/core/fake_countdown_view.h"

namespace {

// The local clock at a fixed moment; records what it was asked.
class FakeClock : public LocalClock {
 public:
  mutable std::vector<std::string> asked;
  Delay delayUntilAnswer{1, 5};
  Delay delayUntil(ClockTime target) const override {
    asked.push_back(std::to_string(target.hour) + ":" + std::to_string(target.minute));
    return delayUntilAnswer;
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
