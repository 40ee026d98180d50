#include "command_line/local_clock_time.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kHalfDay = kDay / 2;

// Whole days, rounded towards the past also before the counts' common midnight.
std::int64_t startOfDay(std::int64_t seconds) {
  const std::int64_t days = seconds / kDay - (seconds % kDay < 0 ? 1 : 0);
  return days * kDay;
}

// The first instant in [from, to] whose reading is at least shown. The clock there jumps
// forward once (from reads less than shown, to at least shown), so its readings only grow;
// anything else means a clock that contradicts itself, and then the later end is the safe
// answer.
std::int64_t firstReadingAtLeast(std::int64_t shown, std::int64_t from, std::int64_t to,
                                 const LocalTimeAt& localAt) {
  if (localAt(from) >= shown || localAt(to) < shown) return to;
  while (to - from > 1) {
    const std::int64_t middle = from + (to - from) / 2;
    if (localAt(middle) >= shown)
      to = middle;
    else
      from = middle;
  }
  return to;
}

// Every moment at which the clock shows target on the days around now (its current day, the
// one before and the one after), or jumps past it where a change skips it; visit gets each.
template <typename Visit>
void forEachShowing(std::int64_t nowUtc, ClockTime target, const LocalTimeAt& localAt,
                    Visit visit) {
  const std::int64_t localNow = localAt(nowUtc);
  const std::int64_t offsetNow = localNow - nowUtc;
  const std::int64_t targetOfDay = std::int64_t{target.hour} * 3600 + target.minute * kMinute;
  const auto offsetAt = [&localAt](std::int64_t utc) { return localAt(utc) - utc; };
  // Yesterday's reading too: where the clock goes back across midnight, it shows part of
  // yesterday again after now.
  const std::int64_t today = startOfDay(localNow);
  for (const std::int64_t day : {today - kDay, today, today + kDay}) {
    const std::int64_t shown = day + targetOfDay;
    // The clock shows it at shown minus the offset then in force: the offset from before or
    // from after a change near that moment (clocks change at most once within a day).
    const std::int64_t roughly = shown - offsetNow;
    const std::int64_t underEarlierOffset = shown - offsetAt(roughly - kHalfDay);
    const std::int64_t underLaterOffset = shown - offsetAt(roughly + kHalfDay);
    const bool earlierShows = localAt(underEarlierOffset) == shown;
    const bool laterShows = localAt(underLaterOffset) == shown;
    if (earlierShows) visit(underEarlierOffset);
    if (laterShows) visit(underLaterOffset);
    // Neither: the reading lies in the hour a change skips, between the two.
    if (!earlierShows && !laterShows) {
      const auto [from, to] = std::minmax(underEarlierOffset, underLaterOffset);
      visit(firstReadingAtLeast(shown, from, to, localAt));
    }
  }
}

}  // namespace

std::int64_t secondsUntilClockShows(std::int64_t nowUtc, ClockTime target,
                                    const LocalTimeAt& localAt) {
  // A moment counts from the start of its minute to its end: within it, the time has come.
  const std::int64_t earliest = nowUtc - kMinute + 1;
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  forEachShowing(nowUtc, target, localAt, [&](std::int64_t moment) {
    if (moment >= earliest) next = std::min(next, moment);
  });
  // Only a clock that contradicts itself leaves nothing: then a whole day, never early.
  if (next == std::numeric_limits<std::int64_t>::max()) return kDay;
  return next - nowUtc;
}

std::int64_t secondsSinceClockShowed(std::int64_t nowUtc, ClockTime target,
                                     const LocalTimeAt& localAt) {
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  forEachShowing(nowUtc, target, localAt, [&](std::int64_t moment) {
    if (moment <= nowUtc) last = std::max(last, moment);
  });
  if (last == std::numeric_limits<std::int64_t>::min()) return kDay;
  return nowUtc - last;
}

ClockTimeStart clockTimeStart(std::int64_t nowUtc, ClockTime target, const LocalTimeAt& localAt) {
  const std::int64_t until = secondsUntilClockShows(nowUtc, target, localAt);
  const std::int64_t since = secondsSinceClockShowed(nowUtc, target, localAt);
  ClockTimeStart start;
  // Within the minute it shows, the time has come and passes with it (late by 0 minutes).
  // A tie is still to come: never a start that counts as late before its time.
  if (until <= 0 || since < until) {
    start.passed = true;
    start.minutesLate = static_cast<std::int32_t>(since / kMinute);
  } else {
    start.secondsUntil = until;
  }
  return start;
}
