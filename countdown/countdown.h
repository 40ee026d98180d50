#pragma once
// The countdown as plain state: Start turns hours and minutes into days, hours, minutes and
// seconds; each tick yields the status text or reports that the count has run out.
#include <cstdint>
#include <string>

#include "common/program_error.h"

// Thrown by start() for a delay whose seconds do not fit the progress bar's 32-bit range.
class DelayTooLong : public ProgramError {
 public:
  DelayTooLong();
};

struct TickResult {
  bool expired = false;
  std::string statusText;  // meaningful only when not expired
  // Once the last minute has begun (the status shows "01:00 " or less): the seconds the status
  // shows, 60 down to 0 (for the empty text); -1 before.
  std::int32_t lastMinuteSeconds = -1;
  // The time the status shows, in seconds (days and hours included); meaningful only when not
  // expired.
  std::int64_t secondsShown = 0;
};

// The progress bar's range and position.
struct Progress {
  std::int32_t maximum = 0;
  std::int32_t position = 0;
};

class Countdown {
 public:
  // The largest delay whose seconds fit the signed 32-bit progress range.
  static constexpr std::int32_t kMaxSeconds = 2147483647;

  // Sets the counters from the delay fields and answers the progress maximum (total seconds).
  // Throws DelayTooLong instead of overflowing.
  std::int32_t start(std::int32_t hours, std::int32_t minutes);
  // One tick: counts down by one second, or reports expiry when the count is exhausted.
  TickResult tick();
  // Adds whole minutes to the remaining time, carrying into hours and days as the counters do.
  void extendByMinutes(std::int32_t minutes);
  // Zeroes the four counters, as window creation does.
  void reset();
  // The seconds the next tick will show: after Start the whole delay.
  std::int64_t secondsToShow() const;

  std::int32_t RestTage = 0;
  std::int32_t RestStunden = 0;
  std::int32_t RestMinuten = 0;
  std::int32_t RestSekunden = 0;
  // Set while a tick is being handled; a tick arriving meanwhile is dropped.
  bool TimerBusy = false;
};

// Holds TimerBusy for the lifetime of one tick handler, so it is released on every way out.
class TickGuard {
 public:
  explicit TickGuard(Countdown& countdown) : countdown_(countdown) { countdown_.TimerBusy = true; }
  TickGuard(const TickGuard&) = delete;
  TickGuard& operator=(const TickGuard&) = delete;
  ~TickGuard() { countdown_.TimerBusy = false; }

 private:
  Countdown& countdown_;
};

// The progress after seconds were added to the remaining time: maximum and position grow by as
// much, so that the bar goes on smoothly; both stay within the 32-bit range.
Progress extendedProgress(Progress progress, std::int32_t seconds);

// The status text for the given counters, in the formats of the string table; the first rule
// that applies wins.
std::string statusText(std::int32_t tage, std::int32_t stunden, std::int32_t minuten,
                       std::int32_t sekunden);
