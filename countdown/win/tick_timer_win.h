#pragma once
// The countdown's one-second timer. Each tick is scheduled against a clock that does not run
// while the system sleeps, so ticks stay on whole seconds after the timer was enabled.
#include <windows.h>

#include <cstdint>

#include "common/win/unbiased_clock_win.h"  // the clock the ticks are scheduled against
#include "countdown/tick_schedule.h"

class TickTimer {
 public:
  explicit TickTimer(UINT_PTR id) : id_(id) {}
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;
  ~TickTimer() { setEnabled(false); }

  void setOwner(HWND owner) { owner_ = owner; }
  void setInterval(std::uint32_t intervalMs) { ticks_ = PeriodicTickTimer(intervalMs); }
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  UINT_PTR id() const { return id_; }
  // Called for this timer's WM_TIMER: answers whether the tick is to be handled, and
  // schedules the next one first (PeriodicTickTimer decides).
  bool fired();

 private:
  void arm(std::uint32_t periodMs);

  HWND owner_ = nullptr;
  UINT_PTR id_;
  bool enabled_ = false;
  PeriodicTickTimer ticks_;
};
