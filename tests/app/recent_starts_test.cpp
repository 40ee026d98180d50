// The delays and clock times offered under "Zuletzt": newest first, each once, at most five
// delays and three clock times, nothing that could not start; and what a command line adds.
#include "app/recent_starts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> delayTexts(const RecentStarts& recent) {
  std::vector<std::string> texts;
  for (const Delay& delay : recent.delays()) texts.push_back(recentDelayText(delay));
  return texts;
}

std::vector<std::string> clockTexts(const RecentStarts& recent) {
  std::vector<std::string> texts;
  for (const ClockTime& time : recent.clockTimes()) texts.push_back(recentClockTimeText(time));
  return texts;
}

using Texts = std::vector<std::string>;

TEST(RecentStarts, NewestFirstEachOnceAndAtMostFive) {
  const struct {
    const char* name;
    std::vector<Delay> started;
    Texts offered;
  } cases[] = {
      {"one", {{0, 30}}, {"0:30"}},
      {"newest first", {{0, 30}, {1, 0}, {2, 15}}, {"2:15", "1:00", "0:30"}},
      {"started again moves to the front", {{0, 30}, {1, 0}, {0, 30}}, {"0:30", "1:00"}},
      {"the same delay written another way", {{1, 15}, {2, 0}, {0, 75}}, {"1:15", "2:00"}},
      {"the sixth pushes the oldest out",
       {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}},
       {"0:06", "0:05", "0:04", "0:03", "0:02"}},
      {"a repeat within five keeps all five",
       {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 3}},
       {"0:03", "0:05", "0:04", "0:02", "0:01"}},
      {"0:00 acts at once and is not kept", {{0, 30}, {0, 0}}, {"0:30"}},
      {"hours above a day", {{100, 0}, {596523, 14}}, {"596523:14", "100:00"}},
      {"longer than a countdown can be", {{596523, 15}}, {}},
      {"negative", {{-1, 30}, {0, -5}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecentStarts recent;
    for (const Delay& delay : c.started) recent.addDelay(delay);
    EXPECT_EQ(delayTexts(recent), c.offered);
    EXPECT_TRUE(recent.clockTimes().empty());
  }
}

TEST(RecentStarts, ClockTimesAreKeptApartTheLastThree) {
  RecentStarts recent;
  recent.addDelay({0, 30});
  for (const ClockTime time :
       {ClockTime{23, 0}, ClockTime{7, 5}, ClockTime{23, 0, 30}, ClockTime{0, 0}, ClockTime{12, 30},
        ClockTime{24, 0}, ClockTime{12, 60}})
    recent.addClockTime(time);
  EXPECT_EQ(clockTexts(recent), (Texts{"um 12:30", "um 00:00", "um 23:00"}));
  EXPECT_EQ(delayTexts(recent), Texts{"0:30"});
  EXPECT_FALSE(recent.empty());
  EXPECT_TRUE(RecentStarts().empty());
}

// The settings file keeps a delay as "H:MM" and reads it as "/start" reads its value.
TEST(RecentStarts, AStoredDelayIsReadAsStartReadsIt) {
  const struct {
    const char* stored;
    bool valid;
    std::int32_t hours, minutes;
  } cases[] = {
      {"0:30", true, 0, 30},
      {"25:00", true, 25, 0},
      {"90", true, 1, 30},
      {"0:75", true, 1, 15},
      {"596523:14", true, 596523, 14},
      {"596523:15", false, 0, 0},
      {"99999999999:00", false, 0, 0},
      {"-5", false, 0, 0},
      {"-0:05", false, 0, 0},
      {"0:00", false, 0, 0},
      {"0", false, 0, 0},
      {"", false, 0, 0},
      {"abc", false, 0, 0},
      {"1:2:3", false, 0, 0},
      {"0:30 /stop", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::optional<Delay> delay = parseRecentDelay(c.stored);
    ASSERT_EQ(delay.has_value(), c.valid);
    if (!delay) continue;
    EXPECT_EQ(delay->hours, c.hours);
    EXPECT_EQ(delay->minutes, c.minutes);
  }
}

// A command line that started at once adds its delay; "/at" typed by hand adds its clock time,
// the plan's "/at … /late" does not (nobody chose it there); a wait adds nothing yet.
TEST(RecentStarts, ACommandLineAddsWhatItStarted) {
  const struct {
    std::vector<std::string> words;
    const char* delay;      // nullptr: none
    const char* clockTime;  // nullptr: none
  } cases[] = {
      {{"/start", "0:45"}, "0:45", nullptr},
      {{"/start", "90", "/hibernate", "/noask"}, "1:30", nullptr},
      {{"/at", "23:00"}, nullptr, "um 23:00"},
      {{"/at", "23:00", "/late", "60"}, nullptr, nullptr},
      {{"/after", "ffmpeg.exe", "/start", "0:05"}, nullptr, nullptr},
      {{"/idle", "10", "/start", "0:05"}, nullptr, nullptr},
      {{"/stop"}, nullptr, nullptr},
      {{"/hibernate"}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front() + " " + (c.words.size() > 1 ? c.words[1] : ""));
    const ParsedCommandLine parsed = parseCommandLine(c.words);
    ASSERT_FALSE(parsed.error);
    const RecentStart start = recentStartOf(parsed.commands);
    EXPECT_EQ(start.delay ? recentDelayText(*start.delay) : "(none)", c.delay ? c.delay : "(none)");
    EXPECT_EQ(start.clockTime ? recentClockTimeText(*start.clockTime) : "(none)",
              c.clockTime ? c.clockTime : "(none)");
  }
}

}  // namespace
