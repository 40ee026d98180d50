// "/at HH:MM" on a local clock that changes: the wait in real seconds until the clock next shows
// the target, and the delay it becomes (rounded up: never early, at most 59 s late).
#include "command_line/local_clock_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "command_line/command_line.h"

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// Days since 1 Jan 1970 (the fake zones count seconds from that midnight, as Unix time does).
constexpr std::int64_t kJan14 = 20467;
constexpr std::int64_t kMar28 = 20540;
constexpr std::int64_t kMar29 = 20541;
constexpr std::int64_t kJun10 = 20614;
constexpr std::int64_t kOct24 = 20750;
constexpr std::int64_t kOct25 = 20751;

// A zone as a list of offsets, each in force from its instant (UTC seconds) on.
struct FakeZone {
  std::int64_t firstOffset;
  std::vector<std::pair<std::int64_t, std::int64_t>> changes;  // instant, offset from then on

  std::int64_t localAt(std::int64_t utc) const {
    std::int64_t offset = firstOffset;
    for (const auto& [instant, later] : changes)
      if (utc >= instant) offset = later;
    return utc + offset;
  }
};

// The instant at which the clock shows day h:m:s under the given offset.
std::int64_t reading(std::int64_t day, int h, int m, int s, std::int64_t offset) {
  return day * kDay + h * kHour + m * 60 + s - offset;
}

// Europe/Berlin in 2026: daylight saving time from 29 Mar 01:00 UTC (02:00 CET becomes 03:00
// CEST) to 25 Oct 01:00 UTC (03:00 CEST becomes 02:00 CET).
constexpr std::int64_t kCet = kHour;
constexpr std::int64_t kCest = 2 * kHour;
const FakeZone kBerlin{kCet, {{kMar29 * kDay + kHour, kCest}, {kOct25 * kDay + kHour, kCet}}};

std::int64_t cet(std::int64_t day, int h, int m, int s = 0) { return reading(day, h, m, s, kCet); }
std::int64_t cest(std::int64_t day, int h, int m, int s = 0) {
  return reading(day, h, m, s, kCest);
}

struct AtCase {
  const char* label;
  std::int64_t now;
  ClockTime target;
  std::int64_t seconds;
  Delay delay;
};

void expectWaits(const FakeZone& zone, const AtCase& c) {
  const std::int64_t seconds = secondsUntilClockShows(
      c.now, c.target, [&zone](std::int64_t utc) { return zone.localAt(utc); });
  EXPECT_EQ(seconds, c.seconds) << c.label;
  const std::int32_t minutes = minutesRoundedUp(seconds);
  const Delay delay = delayFromMinutes(minutes);
  EXPECT_EQ(delay.hours, c.delay.hours) << c.label;
  EXPECT_EQ(delay.minutes, c.delay.minutes) << c.label;
  const std::int64_t lateness = std::int64_t{minutes} * 60 - seconds;
  EXPECT_GE(lateness, 0) << c.label;
  EXPECT_LE(lateness, 59) << c.label;
}

const AtCase kBerlinCases[] = {
    // Ordinary days: the wall clock and real time agree.
    {"22:59:59 -> 23:00, one second before", cet(kJan14, 22, 59, 59), {23, 0}, 1, {0, 1}},
    {"23:00:00 -> 23:00, the exact minute: at once", cet(kJan14, 23, 0, 0), {23, 0}, 0, {0, 0}},
    {"23:00:30 -> 23:00, inside the minute: at once", cet(kJan14, 23, 0, 30), {23, 0}, -30, {0, 0}},
    {"23:00:59 -> 23:00, the latest it can be", cet(kJan14, 23, 0, 59), {23, 0}, -59, {0, 0}},
    {"23:01:00 -> 23:00, the minute is over", cet(kJan14, 23, 1, 0), {23, 0}, 86340, {23, 59}},
    {"10:00:01 -> 10:05, seconds of now round up", cet(kJan14, 10, 0, 1), {10, 5}, 299, {0, 5}},
    {"10:00:00 -> 10:05, whole minutes stay", cet(kJan14, 10, 0, 0), {10, 5}, 300, {0, 5}},
    {"10:00:00 -> 10:05:42, target seconds ignored", cet(kJan14, 10, 0), {10, 5, 42}, 300, {0, 5}},
    {"23:59:30 -> 0:00, across midnight", cet(kJan14, 23, 59, 30), {0, 0}, 30, {0, 1}},
    {"23:30 -> 0:15, across midnight", cet(kJan14, 23, 30), {0, 15}, 2700, {0, 45}},
    {"0:00 -> 23:59, the longest wait", cet(kJan14, 0, 0), {23, 59}, 86340, {23, 59}},
    {"12:00 -> 11:59, a minute ago: tomorrow", cet(kJan14, 12, 0), {11, 59}, 86340, {23, 59}},
    {"12:34:56 -> 8:00, earlier today", cet(kJan14, 12, 34, 56), {8, 0}, 69904, {19, 26}},
    // Same minute, other hour: tomorrow, not at once.
    {"12:00:30 -> 8:00, the hour counts", cet(kJan14, 12, 0, 30), {8, 0}, 71970, {20, 0}},
    {"summer 10:00 CEST -> 10:40", cest(kJun10, 10, 0), {10, 40}, 2400, {0, 40}},

    // The spring change: the clock skips from 02:00 CET to 03:00 CEST.
    {"28 Mar 23:00 CET -> 03:30 CEST", cet(kMar28, 23, 0), {3, 30}, 12600, {3, 30}},
    {"01:30 CET -> 03:30 CEST, an hour skipped", cet(kMar29, 1, 30), {3, 30}, 3600, {1, 0}},
    {"03:10 CEST -> 03:50, after the change", cest(kMar29, 3, 10), {3, 50}, 2400, {0, 40}},
    {"01:30 CET -> 02:30, skipped: the jump", cet(kMar29, 1, 30), {2, 30}, 1800, {0, 30}},
    {"01:59:30 CET -> 02:00, skipped: the jump", cet(kMar29, 1, 59, 30), {2, 0}, 30, {0, 1}},
    {"03:00:20 CEST -> 02:30, jumped past: at once", cest(kMar29, 3, 0, 20), {2, 30}, -20, {0, 0}},

    // The autumn change: the clock shows 02:00 .. 02:59 twice, first CEST, then CET.
    {"24 Oct 23:00 CEST -> 02:30 CEST", cest(kOct24, 23, 0), {2, 30}, 12600, {3, 30}},
    {"24 Oct 23:00 CEST -> 03:30 CET", cest(kOct24, 23, 0), {3, 30}, 19800, {5, 30}},
    {"01:50 CEST -> 02:10, its first pass", cest(kOct25, 1, 50), {2, 10}, 1200, {0, 20}},
    {"01:30 CEST -> 03:30 CET, an hour again", cest(kOct25, 1, 30), {3, 30}, 10800, {3, 0}},
    {"first pass 02:10 CEST -> 02:50", cest(kOct25, 2, 10), {2, 50}, 2400, {0, 40}},
    {"second pass 02:10 CET -> 02:50", cet(kOct25, 2, 10), {2, 50}, 2400, {0, 40}},
    {"first pass 02:55 CEST -> 02:50, second pass", cest(kOct25, 2, 55), {2, 50}, 3300, {0, 55}},
    {"second pass 02:55 CET -> 02:50, tomorrow", cet(kOct25, 2, 55), {2, 50}, 86100, {23, 55}},
    {"first pass 02:50:30 CEST -> 02:50: at once", cest(kOct25, 2, 50, 30), {2, 50}, -30, {0, 0}},
    {"second pass 02:50:30 CET -> 02:50: at once", cet(kOct25, 2, 50, 30), {2, 50}, -30, {0, 0}},
    {"03:00 CET -> 02:30, both passes over", cet(kOct25, 3, 0), {2, 30}, 84600, {23, 30}},
};

TEST(AtTime, WaitsInRealTimeUntilTheBerlinClockShowsTheTarget) {
  for (const AtCase& c : kBerlinCases) expectWaits(kBerlin, c);
}

// A clock that goes back across midnight: at 00:30 (UTC+1) it turns back to 23:30 of the
// day before (UTC), so that yesterday's 23:30 .. 23:59 comes again after now.
constexpr std::int64_t kBefore = kHour;
constexpr std::int64_t kAfter = 0;
const FakeZone kBackAcrossMidnight{kBefore, {{reading(kJun10, 0, 30, 0, kBefore), kAfter}}};

const AtCase kAcrossMidnightCases[] = {
    {"00:10 first pass -> 23:45, yesterday's again",
     reading(kJun10, 0, 10, 0, kBefore),
     {23, 45},
     2100,
     {0, 35}},
    {"00:10 first pass -> 00:20, this pass",
     reading(kJun10, 0, 10, 0, kBefore),
     {0, 20},
     600,
     {0, 10}},
    {"23:40 second pass -> 00:10, its second pass",
     reading(kJun10 - 1, 23, 40, 0, kAfter),
     {0, 10},
     1800,
     {0, 30}},
};

TEST(AtTime, FindsYesterdaysTimeWhereTheClockGoesBackAcrossMidnight) {
  for (const AtCase& c : kAcrossMidnightCases) expectWaits(kBackAcrossMidnight, c);
}

}  // namespace

namespace {

// The last reading the spring change skips: still the moment of the jump, not a minute later.
TEST(AtTime, TheLastSkippedMinuteIsTheJump) {
  expectWaits(kBerlin, {"01:30 CET -> 02:59, skipped: the jump", cet(kMar29, 1, 30), {2, 59}, 1800,
                        {0, 30}});
}

// A zone far from UTC, whose local days start on the day before in UTC: New Zealand's clocks go
// back from 03:00 (UTC+13) to 02:00 (UTC+12) on 5 Apr 2026, at 14:00 UTC on 4 Apr.
constexpr std::int64_t kApr4 = kMar29 + 6;
constexpr std::int64_t kApr5 = kApr4 + 1;
constexpr std::int64_t kNzdt = 13 * kHour;
constexpr std::int64_t kNzst = 12 * kHour;
const FakeZone kAuckland{kNzdt, {{kApr4 * kDay + 14 * kHour, kNzst}}};

std::int64_t nzdt(std::int64_t day, int h, int m) { return reading(day, h, m, 0, kNzdt); }
std::int64_t nzst(std::int64_t day, int h, int m) { return reading(day, h, m, 0, kNzst); }

const AtCase kAucklandCases[] = {
    {"4 Apr 12:30 NZDT -> 13:00, UTC is a day behind", nzdt(kApr4, 12, 30), {13, 0}, 1800, {0, 30}},
    {"4 Apr 23:00 NZDT -> 02:30, its first pass", nzdt(kApr4, 23, 0), {2, 30}, 12600, {3, 30}},
    {"01:30 NZDT -> 03:30 NZST, an hour again", nzdt(kApr5, 1, 30), {3, 30}, 10800, {3, 0}},
    {"first pass 02:55 NZDT -> 02:50, second pass", nzdt(kApr5, 2, 55), {2, 50}, 3300, {0, 55}},
    {"second pass 02:10 NZST -> 02:50", nzst(kApr5, 2, 10), {2, 50}, 2400, {0, 40}},
    {"second pass 02:55 NZST -> 02:50, tomorrow", nzst(kApr5, 2, 55), {2, 50}, 86100, {23, 55}},
};

TEST(AtTime, WaitsUntilAClockFarFromUtcShowsTheTarget) {
  for (const AtCase& c : kAucklandCases) expectWaits(kAuckland, c);
}

// A clock that contradicts itself around the target: it reads UTC at 06:00 and an hour ahead of
// UTC from just after noon on, so it should show 12:00 at 12:00 or at 11:00 UTC, but at neither
// it does (it reads two hours ahead in between). Where it shows the target cannot be told: the
// later of the two instants is taken, never the earlier.
TEST(AtTime, AClockThatContradictsItselfNearTheTargetGivesTheLaterAnswer) {
  const std::int64_t noon = kJan14 * kDay + 12 * kHour;
  const FakeZone contradicting{0, {{noon - kHour - 60, 2 * kHour}, {noon + 1, kHour}}};
  expectWaits(
      contradicting,
      {"06:00 -> 12:00 on a clock that jumps ahead", noon - 6 * kHour, {12, 0}, 6 * kHour, {6, 0}});
}

// A clock that reads ten days ahead at every instant but now never shows the target from now
// on: the answer is a whole day, never at once.
TEST(AtTime, AClockThatContradictsItselfWaitsAWholeDay) {
  const std::int64_t now = cet(kJan14, 12, 0);
  const LocalTimeAt contradicting = [now](std::int64_t utc) {
    return utc == now ? utc + kCet : utc + 10 * kDay;
  };
  for (const int hour : {0, 11, 12, 13, 23})
    EXPECT_EQ(secondsUntilClockShows(now, ClockTime{hour, 0}, contradicting), kDay) << hour;
}

}  // namespace

namespace {

// "/at" with "/late": whether the time has passed (shown more recently than it will be shown
// next) and by how many whole minutes of real time, or how long until it comes.
struct LateCase {
  const char* label;
  std::int64_t now;
  ClockTime target;
  bool passed;
  std::int32_t minutesLate;   // when passed
  std::int64_t secondsUntil;  // when not
};

const LateCase kLateCases[] = {
    {"22:55 -> 23:00, on time", cet(kJan14, 22, 55), {23, 0}, false, 0, 300},
    {"22:59:30 -> 23:00, on time", cet(kJan14, 22, 59, 30), {23, 0}, false, 0, 30},
    {"23:00:00 -> 23:00, its minute", cet(kJan14, 23, 0), {23, 0}, true, 0, 0},
    {"23:00:59 -> 23:00, its minute", cet(kJan14, 23, 0, 59), {23, 0}, true, 0, 0},
    {"23:01 -> 23:00, 1 minute late", cet(kJan14, 23, 1), {23, 0}, true, 1, 0},
    {"23:52 -> 23:00, 52 minutes late", cet(kJan14, 23, 52, 30), {23, 0}, true, 52, 0},
    {"00:00 -> 23:00, 60 late across midnight", cet(kJan14 + 1, 0, 0, 59), {23, 0}, true, 60, 0},
    {"00:01 -> 23:00, 61 late across midnight", cet(kJan14 + 1, 0, 1), {23, 0}, true, 61, 0},
    {"23:57 -> 00:02, on time across midnight", cet(kJan14, 23, 57), {0, 2}, false, 0, 300},
    {"00:10 -> 23:30, 40 late across midnight", cet(kJan14 + 1, 0, 10), {23, 30}, true, 40, 0},
    // Half a day divides late from early: a time twelve hours away is still to come.
    {"10:59 -> 23:00, 719 late", cet(kJan14, 10, 59), {23, 0}, true, 719, 0},
    {"11:00 -> 23:00, as far behind as ahead: to come",
     cet(kJan14, 11, 0),
     {23, 0},
     false,
     0,
     12 * kHour},
    {"14:00 -> 23:00, still to come", cet(kJan14, 14, 0), {23, 0}, false, 0, 9 * kHour},

    // The spring change skips 02:00 .. 02:59: lateness is real time, not the clock's.
    {"03:20 CEST -> 01:30 CET, 50 late, not 110", cest(kMar29, 3, 20), {1, 30}, true, 50, 0},
    {"03:10 CEST -> 02:30 skipped, late since the jump", cest(kMar29, 3, 10), {2, 30}, true, 10, 0},
    {"01:55 CET -> 03:00, on time across the jump", cet(kMar29, 1, 55), {3, 0}, false, 0, 300},

    // The autumn change shows 02:00 .. 02:59 twice.
    {"02:20 CET -> 01:40 CEST, 100 late, not 40", cet(kOct25, 2, 20), {1, 40}, true, 100, 0},
    {"02:55 CEST -> 02:50, late after its first showing", cest(kOct25, 2, 55), {2, 50}, true, 5, 0},
    {"02:10 CET -> 02:50, 20 late after its first showing",
     cet(kOct25, 2, 10),
     {2, 50},
     true,
     20,
     0},
    {"02:45 CEST -> 02:50, on time in the first pass", cest(kOct25, 2, 45), {2, 50}, false, 0, 300},
    {"02:55 CET -> 02:50, 5 late after its second showing",
     cet(kOct25, 2, 55),
     {2, 50},
     true,
     5,
     0},
};

TEST(AtTime, APassedTimeIsLateByTheRealTimeSinceTheClockShowedIt) {
  const LocalTimeAt berlin = [](std::int64_t utc) { return kBerlin.localAt(utc); };
  for (const LateCase& c : kLateCases) {
    SCOPED_TRACE(c.label);
    const ClockTimeStart start = clockTimeStart(c.now, c.target, berlin);
    EXPECT_EQ(start.passed, c.passed);
    if (c.passed)
      EXPECT_EQ(start.minutesLate, c.minutesLate);
    else
      EXPECT_EQ(start.secondsUntil, c.secondsUntil);
  }
}

// A clock that contradicts itself around now: a whole day until the time, never late.
TEST(AtTime, AClockThatContradictsItselfIsNeverLate) {
  const std::int64_t now = cet(kJan14, 12, 0);
  const LocalTimeAt contradicting = [now](std::int64_t utc) {
    return utc == now ? utc + kCet : utc + 10 * kDay;
  };
  const ClockTimeStart start = clockTimeStart(now, ClockTime{11, 0}, contradicting);
  EXPECT_FALSE(start.passed);
  EXPECT_EQ(start.secondsUntil, kDay);
}

}  // namespace
