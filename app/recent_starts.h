#pragma once
// The delays and clock times started lately, newest first, each once: "Zuletzt" in the window
// menu and in the icon's menu offers them. The last kRecentDelayCount different delays (started
// with Start, "/start" or from the list itself) and, apart from them, the last
// kRecentClockTimeCount clock times of "Starten um" (or "/at" typed by hand).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_line/command_line.h"

constexpr std::size_t kRecentDelayCount = 5;
constexpr std::size_t kRecentClockTimeCount = 3;

class RecentStarts {
 public:
  const std::vector<Delay>& delays() const { return delays_; }
  const std::vector<ClockTime>& clockTimes() const { return clockTimes_; }
  bool empty() const { return delays_.empty() && clockTimes_.empty(); }

  // Puts it first, once; the oldest beyond the limit goes. Minutes of 60 and more count as the
  // hours they make ("0:75" is "1:15"). A delay of 0:00 is not kept: one click on it would act
  // at once; nor one longer than a countdown can be.
  void addDelay(Delay delay);
  // Puts the hour and minute first, once; the oldest beyond the limit goes. A time that is no
  // clock time (25:00) is not kept.
  void addClockTime(ClockTime time);

  bool operator==(const RecentStarts& other) const;
  bool operator!=(const RecentStarts& other) const { return !(*this == other); }

 private:
  std::vector<Delay> delays_;
  std::vector<ClockTime> clockTimes_;
};

// As the list shows a delay, and as the settings file keeps it: "0:30", "25:00".
std::string recentDelayText(Delay delay);
// As the list shows a clock time: "um 23:00".
std::string recentClockTimeText(ClockTime time);

// A delay as the settings file keeps it ("H:MM", read as "/start" reads it); none for anything
// else, 0:00, or a delay too long for a countdown.
std::optional<Delay> parseRecentDelay(const std::string& text);

// What a command line that started something adds: the delay of "/start" when it started at
// once, the clock time of "/at" unless "/late" came with it (a plan started it, not the user).
// A wait ("/after", "/idle") starts nothing yet and adds nothing.
struct RecentStart {
  std::optional<Delay> delay;
  std::optional<ClockTime> clockTime;
};
RecentStart recentStartOf(const Commands& commands);
