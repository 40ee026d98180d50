#include "countdown/countdown.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Runs a countdown tick by tick and records the status texts until it expires.
struct CountdownRun {
  std::int32_t progressMax = 0;
  std::map<int, std::string> texts;  // tick number -> status text
  int expiryTick = 0;
};

CountdownRun runToExpiry(Countdown& countdown, std::int32_t hours, std::int32_t minutes,
                         int maxTicks) {
  CountdownRun run;
  run.progressMax = countdown.start(hours, minutes);
  for (int tick = 1; tick <= maxTicks; ++tick) {
    TickResult result = countdown.tick();
    if (result.expired) {
      run.expiryTick = tick;
      break;
    }
    run.texts[tick] = result.statusText;
  }
  return run;
}

struct CountdownCase {
  const char* name;
  std::int32_t hours;
  std::int32_t minutes;
  std::int32_t progressMax;
  std::map<int, std::string> texts;  // the ticks worth checking
};

class CountdownTable : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownTable, TextsProgressAndExpiry) {
  const CountdownCase& c = GetParam();
  Countdown countdown;
  // Long delays are checked over their first ticks only; short ones run to expiry.
  const int ticksToRun = c.progressMax <= 7200 ? c.progressMax + 5 : 3;
  CountdownRun run = runToExpiry(countdown, c.hours, c.minutes, ticksToRun);
  EXPECT_EQ(run.progressMax, c.progressMax);
  for (const auto& [tick, text] : c.texts) EXPECT_EQ(run.texts[tick], text) << "tick " << tick;
  if (c.progressMax <= 7200) {
    EXPECT_EQ(run.expiryTick, c.progressMax + 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Delays, CountdownTable,
    ::testing::Values(
        CountdownCase{
            "OneMinute", 0, 1, 60, {{1, "01:00 "}, {2, "59"}, {3, "58"}, {60, "1"}, {61, ""}}},
        CountdownCase{
            "TwoMinutes", 0, 2, 120, {{1, "02:00 "}, {2, "01:59 "}, {61, "01:00 "}, {62, "59"}}},
        CountdownCase{"Zero", 0, 0, 0, {{1, ""}}},
        CountdownCase{"ThreeHours",
                      3,
                      0,
                      10800,
                      {{1, "Stunden: 3 .. Sekunden: 00"}, {2, "Stunden: 2 .. Sekunden: 59"}}},
        CountdownCase{"TwentyThreeHours", 23, 0, 82800, {{1, "Stunden: 23 .. Sekunden: 00"}}},
        CountdownCase{"OneDay",
                      24,
                      0,
                      86400,
                      {{1, "Tage: 1 .. Sekunden: 00"}, {2, "Stunden: 23 .. Sekunden: 59"}}},
        CountdownCase{"DayAndAHalfHour",
                      25,
                      30,
                      86400 + 3600 + 1800,
                      {{1, "Tage: 1 .. Sekunden: 00"}, {2, "Tage: 1 .. Sekunden: 59"}}},
        CountdownCase{"OneHour",
                      1,
                      0,
                      3600,
                      {{1, "Stunden: 1 .. Sekunden: 00"}, {2, "59:59 "}, {3, "59:58 "}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Countdown, StartSplitsHoursIntoDays) {
  Countdown countdown;
  countdown.start(25, 30);
  EXPECT_EQ(countdown.RestTage, 1);
  EXPECT_EQ(countdown.RestStunden, 1);
  EXPECT_EQ(countdown.RestMinuten, 30);
  EXPECT_EQ(countdown.RestSekunden, 0);
  countdown.start(24, 0);
  EXPECT_EQ(countdown.RestTage, 1);
  EXPECT_EQ(countdown.RestStunden, 0);
}

TEST(Countdown, StopKeepsCountersAndASecondCountdownTicksNormally) {
  Countdown countdown;
  CountdownRun first = runToExpiry(countdown, 0, 0, 10);
  ASSERT_EQ(first.expiryTick, 2);
  // After an expiry the counters stand below zero until the next Start overwrites them.
  EXPECT_LT(countdown.RestTage, 0);
  CountdownRun second = runToExpiry(countdown, 0, 1, 70);
  EXPECT_EQ(second.texts[1], "01:00 ");
  EXPECT_EQ(second.texts[2], "59");
  EXPECT_EQ(second.expiryTick, 62);
}

TEST(Countdown, LongestDelayFitsAndOneMoreSecondIsRefused) {
  struct Case {
    std::int32_t hours, minutes;
    bool accepted;
  };
  // 2147483647 s is 596523 h 14 min 7 s.
  const Case cases[] = {{596523, 14, true},      {596523, 15, false},    {596524, 0, false},
                        {2147483647, 59, false}, {0, 2147483647, false}, {24855 * 24, 0, true}};
  for (const Case& c : cases) {
    Countdown countdown;
    countdown.start(1, 2);
    if (c.accepted) {
      EXPECT_GT(countdown.start(c.hours, c.minutes), 0) << c.hours << " h " << c.minutes;
    } else {
      EXPECT_THROW(countdown.start(c.hours, c.minutes), DelayTooLong) << c.hours << " h";
      // A refused start leaves the previous counters alone.
      EXPECT_EQ(countdown.RestStunden, 1);
      EXPECT_EQ(countdown.RestMinuten, 2);
    }
  }
}

TEST(Countdown, TickGuardIsReleasedOnEveryWayOut) {
  Countdown countdown;
  try {
    TickGuard guard(countdown);
    EXPECT_TRUE(countdown.TimerBusy);
    throw std::runtime_error("expiry path failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(countdown.TimerBusy);
}

}  // namespace

namespace {

TEST(StatusText, FormatsLikeTheTwoDigitRule) {
  const struct {
    std::int32_t tage, stunden, minuten, sekunden;
    const char* text;
  } cases[] = {{2, 5, 7, 3, "Tage: 2 .. Sekunden: 03"},
               {0, 12, 0, 45, "Stunden: 12 .. Sekunden: 45"},
               {0, 0, 123, 9, "123:09 "},
               {0, 0, 5, 0, "05:00 "},
               {0, 0, 0, 7, "7"},
               {0, 0, 0, 0, ""},
               {0, 0, 0, -1, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(statusText(c.tage, c.stunden, c.minuten, c.sekunden), c.text) << c.text;
}

}  // namespace
