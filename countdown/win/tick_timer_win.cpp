#include "countdown/win/tick_timer_win.h"

#include "common/texts.h"
#include "common/win/win_error_win.h"

static_assert(PeriodicTickTimer::kMinimumPeriodMs == USER_TIMER_MINIMUM);

void TickTimer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  if (enabled) {
    arm(ticks_.start(unbiasedMilliseconds()));  // may throw: the timer then stays off
  } else {
    KillTimer(owner_, id_);
  }
  enabled_ = enabled;
}

bool TickTimer::fired() {
  if (!enabled_) return false;
  const PeriodicTickTimer::Firing firing = ticks_.fired(unbiasedMilliseconds());
  if (firing.setPeriodMs) arm(*firing.setPeriodMs);
  return firing.tick;
}

void TickTimer::arm(std::uint32_t periodMs) {
  // SetTimer on a running timer of the same id replaces it, period and phase.
  if (!SetTimer(owner_, id_, periodMs, nullptr)) throwLastError(IDS_TIMER_FAILED);
}
