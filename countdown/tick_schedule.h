#pragma once
// Tick k of a countdown is due k intervals after Start on a monotonic clock, so timer slack
// does not add up over a long countdown and a tick delayed by load does not push back the
// ticks after it. The clock does not run while the system sleeps, so a sleep pauses the
// countdown: after waking, the ticks still due are those that were due before. A stall of the
// program (a suspended process, a debugger, a frozen session, a clock that counted a sleep after
// all) pauses it too: the ticks it missed are not made up at once, so the countdown ends later
// by the stall's length and the last minute never passes in a flash.
#include <cstdint>
#include <optional>

class TickSchedule {
 public:
  explicit TickSchedule(std::uint32_t intervalMs = 1000) : intervalMs_(intervalMs) {}

  // More due ticks than this at one firing mean a stall, not load: one of them is counted and
  // the grid starts again from there. Up to this many follow at once, so a short hold-up keeps
  // the countdown on time.
  static constexpr std::uint64_t kMaxCatchUpTicks = 2;

  void start(std::uint64_t nowMs) {
    startMs_ = nowMs;
    ticksDone_ = 0;
  }
  // The delay until the first tick.
  std::uint32_t firstDelay(std::uint64_t nowMs) const { return delayUntil(dueMs(1), nowMs); }
  // Counts one handled tick and answers the delay until the next one is due (0 when late).
  std::uint32_t tickDone(std::uint64_t nowMs) {
    const std::uint64_t due = nowMs >= startMs_ ? (nowMs - startMs_) / intervalMs_ : 0;
    ++ticksDone_;
    if (due > ticksDone_ + kMaxCatchUpTicks - 1) {
      // A stall: the next tick is due one interval from now.
      startMs_ = nowMs - ticksDone_ * intervalMs_;
      paused_ = true;
    } else {
      paused_ = false;
    }
    return delayUntil(dueMs(ticksDone_ + 1), nowMs);
  }
  // Whether the last counted tick came after a stall and moved the grid.
  bool pausedAtLastTick() const { return paused_; }

  // A timer firing more than this before the next tick is due is not that tick. Right after
  // the system woke up a timer may fire at once, because its own clock counted the sleep.
  static constexpr std::uint32_t kEarlyFiringMs = 250;

  struct Firing {
    bool tick;                  // a tick is due: it is counted
    std::uint32_t nextDelayMs;  // until the next tick is due
  };
  // The timer fired at nowMs: a tick when the next one is due (or nearly), else none.
  Firing fired(std::uint64_t nowMs) {
    const std::uint64_t due = dueMs(ticksDone_ + 1);
    if (nowMs + kEarlyFiringMs < due) return Firing{false, delayUntil(due, nowMs)};
    return Firing{true, tickDone(nowMs)};
  }
  std::uint64_t ticksDone() const { return ticksDone_; }

 private:
  std::uint64_t dueMs(std::uint64_t tick) const { return startMs_ + tick * intervalMs_; }
  static std::uint32_t delayUntil(std::uint64_t due, std::uint64_t now) {
    return due > now ? static_cast<std::uint32_t>(due - now) : 0;
  }

  std::uint32_t intervalMs_;
  std::uint64_t startMs_ = 0;
  std::uint64_t ticksDone_ = 0;
  bool paused_ = false;
};

// How far the next expiry of a periodic timer may miss the next tick's due time before the
// timer is set again.
constexpr std::uint32_t kRetimeToleranceMs = 10;

// A periodic timer keeps expiring at the period it was last set to. After a tick, the next
// expiry comes about periodMs from now and the next tick is due delayMs from now; the timer needs
// setting again (to delayMs) only when the two are more than toleranceMs apart. Each tick is
// judged against the schedule's fixed grid, so keeping the period never lets an error add up:
// a tick misses its due time by at most the tolerance plus the timer's own slack.
inline bool needsRetiming(std::uint32_t periodMs, std::uint32_t delayMs,
                          std::uint32_t toleranceMs = kRetimeToleranceMs) {
  const std::uint32_t miss = periodMs > delayMs ? periodMs - delayMs : delayMs - periodMs;
  return miss > toleranceMs;
}

// The countdown's periodic timer: when it fires, whether that is a tick, and whether the timer
// must be set again (to which period). The Windows timer only carries out these answers.
class PeriodicTickTimer {
 public:
  // The shortest period a system timer takes (USER_TIMER_MINIMUM).
  static constexpr std::uint32_t kMinimumPeriodMs = 10;

  explicit PeriodicTickTimer(std::uint32_t intervalMs = 1000) : schedule_(intervalMs) {}

  // Starts at nowMs: the period to set the timer to.
  std::uint32_t start(std::uint64_t nowMs) {
    schedule_.start(nowMs);
    return period(schedule_.firstDelay(nowMs));
  }
  struct Firing {
    bool tick;
    std::optional<std::uint32_t> setPeriodMs;  // set the timer to this period; none: leave it
  };
  // The timer fired at nowMs. It is left running while its period brings the next tick close
  // enough to its due time, which spares a call into the system on every tick. A firing that
  // was no tick (right after waking) sets it to the tick's due time; after a stall its phase is
  // unknown, so it is set afresh.
  Firing fired(std::uint64_t nowMs) {
    const TickSchedule::Firing firing = schedule_.fired(nowMs);
    if (!firing.tick || schedule_.pausedAtLastTick() ||
        needsRetiming(periodMs_, firing.nextDelayMs))
      return Firing{firing.tick, period(firing.nextDelayMs)};
    return Firing{true, std::nullopt};
  }
  std::uint64_t ticksDone() const { return schedule_.ticksDone(); }

 private:
  std::uint32_t period(std::uint32_t delayMs) {
    periodMs_ = delayMs < kMinimumPeriodMs ? kMinimumPeriodMs : delayMs;
    return periodMs_;
  }

  TickSchedule schedule_;
  std::uint32_t periodMs_ = 0;  // what the running timer was last set to
};
