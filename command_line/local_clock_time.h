#pragma once
// When the local clock next shows a given time, measured in real time. Local time is not a
// steady clock: where daylight saving time starts, an hour of readings is skipped, and where it
// ends, an hour of readings comes twice. So the decision is made over real instants, which are
// unambiguous, and the time zone only ever answers what the clock shows at an instant.
#include <cstdint>
#include <functional>

#include "countdown/clock_time.h"

// What the local clock shows at a real instant: both counted in seconds from the same midnight,
// the real instant in UTC, the reading as UTC seconds plus the offset in force then (so a
// reading of whole days is a local midnight). May throw; the error passes through.
using LocalTimeAt = std::function<std::int64_t(std::int64_t utcSeconds)>;

// Real seconds from nowUtc until the first moment at or after now when the local clock shows
// target (its seconds ignored). In the repeated hour of the autumn change that is the next of
// the two times it is shown; for a reading the spring change skips, the moment the clock jumps
// past it. A target shown within the last minute (the clock's current minute) counts as come:
// the answer is then 0 down to -59 (how late it already is).
std::int64_t secondsUntilClockShows(std::int64_t nowUtc, ClockTime target,
                                    const LocalTimeAt& localAt);

// Real seconds from the most recent moment at or before nowUtc when the local clock showed
// target (the start of that minute; for a reading the spring change skips, the moment the clock
// jumped past it) until nowUtc: 0 to 59 within the minute it shows target. A whole day where
// the clock contradicts itself.
std::int64_t secondsSinceClockShowed(std::int64_t nowUtc, ClockTime target,
                                     const LocalTimeAt& localAt);

// A start at a clock time that may come late ("/at" with "/late"): the time has passed when it
// was shown more recently than it will be shown next (within the current minute included), and
// then by that many whole minutes of real time; otherwise it is still to come, in secondsUntil
// (as secondsUntilClockShows answers). So a start five hours after the time is late, one five
// hours before it is early, and where the autumn change shows the time twice, a start after the
// first showing is late by the real time since then.
struct ClockTimeStart {
  bool passed = false;
  std::int32_t minutesLate = 0;   // when passed
  std::int64_t secondsUntil = 0;  // when not passed
};
ClockTimeStart clockTimeStart(std::int64_t nowUtc, ClockTime target, const LocalTimeAt& localAt);
