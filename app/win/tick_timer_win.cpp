#include "app/win/tick_timer_win.h"

#include "common/texts.h"
#include "common/win/win_error_win.h"

namespace {
using QueryUnbiasedInterruptTimeFn = BOOL(WINAPI*)(PULONGLONG);
}

std::uint64_t unbiasedMilliseconds() {
  // Present from Windows 7 on; Vista falls back to the tick count, which also counts sleep.
  static const auto query = reinterpret_cast<QueryUnbiasedInterruptTimeFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryUnbiasedInterruptTime")));
  ULONGLONG hundredNanoseconds = 0;
  if (query && query(&hundredNanoseconds)) return hundredNanoseconds / 10000;
  return GetTickCount64();
}

void TickTimer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    const std::uint64_t now = unbiasedMilliseconds();
    schedule_.start(now);
    arm(schedule_.firstDelay(now));
  } else {
    KillTimer(owner_, id_);
  }
}

bool TickTimer::fired() {
  if (!enabled_) return false;
  const TickSchedule::Firing firing = schedule_.fired(unbiasedMilliseconds());
  // The timer is periodic: while its period brings the next tick close enough to its due time,
  // it is left running, which spares a call into the system on every tick. A firing that was
  // no tick (right after waking) sets it to the tick's due time.
  if (!firing.tick || needsRetiming(periodMs_, firing.nextDelayMs)) arm(firing.nextDelayMs);
  return firing.tick;
}

void TickTimer::arm(std::uint32_t delayMs) {
  const std::uint32_t periodMs = delayMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : delayMs;
  if (!SetTimer(owner_, id_, periodMs, nullptr)) throwLastError(text(IDS_TIMER_FAILED));
  periodMs_ = periodMs;
}
