#pragma once
// The countdown's one-second timer. Each tick is scheduled against a clock that does not run
// while the system sleeps, so ticks stay on whole seconds after the timer was enabled.
#include <windows.h>

#include <cstdint>

#include "app/tick_schedule.h"

class TickTimer {
 public:
  explicit TickTimer(UINT_PTR id) : id_(id) {}
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;
  ~TickTimer() { setEnabled(false); }

  void setOwner(HWND owner) { owner_ = owner; }
  void setInterval(std::uint32_t intervalMs) { schedule_ = TickSchedule(intervalMs); }
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  UINT_PTR id() const { return id_; }
  // Called for this timer's WM_TIMER: answers whether the tick is to be handled, and
  // schedules the next one first (by setting the timer again only when its period would miss).
  bool fired();

 private:
  void arm(std::uint32_t delayMs);

  HWND owner_ = nullptr;
  UINT_PTR id_;
  bool enabled_ = false;
  TickSchedule schedule_;
  std::uint32_t periodMs_ = 0;  // what the running timer was last set to
};

// Milliseconds of a monotonic clock that does not advance during system sleep.
std::uint64_t unbiasedMilliseconds();
