#include "countdown/tick_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdint>
#include <ostream>

namespace {

// Each row: the clock reading when the tick is handled, and the delay the next tick must get.
TEST(TickSchedule, TicksStayOnWholeSecondsAfterStart) {
  TickSchedule schedule;
  schedule.start(5000);
  EXPECT_EQ(schedule.firstDelay(5000), 1000u);
  struct Row {
    std::uint64_t handledAt;
    std::uint32_t nextDelay;
  };
  const Row rows[] = {
      {6016, 984},   // tick 1, timer slack of 16 ms is not carried forward
      {7015, 985},   // tick 2
      {8600, 400},   // tick 3 delayed by load: tick 4 is still due at 9000
      {9000, 1000},  // tick 4 on time
      {11500, 0},    // tick 5 late by 1.5 s: tick 6 is overdue as well and follows at once
      {11501, 499},  // tick 6: back on the grid, tick 7 due at 12000
  };
  for (const Row& row : rows)
    EXPECT_EQ(schedule.tickDone(row.handledAt), row.nextDelay) << "at " << row.handledAt;
  EXPECT_EQ(schedule.ticksDone(), 6u);
}

// A stall of the program (suspended, in a debugger, a frozen session, a clock that counted a
// sleep) must not turn into a burst of ticks that lets the last minute pass in a second: more
// than two due ticks at one firing count as one, and the next is due an interval later.
TEST(TickSchedule, AStallPausesTheCountdownInsteadOfCatchingUp) {
  TickSchedule schedule;
  schedule.start(0);
  struct Row {
    std::uint64_t handledAt;
    std::uint32_t nextDelay;
    bool paused;
  };
  const Row rows[] = {
      {1000, 1000, false},     // tick 1
      {3500, 0, false},        // tick 2, with tick 3 due as well: two due, caught up
      {3501, 499, false},      // tick 3; tick 4 due at 4000
      {8000, 1000, true},      // ticks 4 to 8 due: only tick 4 counts, tick 5 due at 9000
      {9000, 1000, false},     // tick 5 on the new grid
      {3609000, 1000, true},   // an hour's stall: tick 6 alone
      {3610000, 1000, false},  // tick 7
  };
  for (const Row& row : rows) {
    EXPECT_EQ(schedule.tickDone(row.handledAt), row.nextDelay) << "at " << row.handledAt;
    EXPECT_EQ(schedule.pausedAtLastTick(), row.paused) << "at " << row.handledAt;
  }
  EXPECT_EQ(schedule.ticksDone(), 7u);
}

TEST(TickSchedule, RestartBeginsANewGrid) {
  TickSchedule schedule;
  schedule.start(0);
  schedule.tickDone(1000);
  schedule.start(1234);
  EXPECT_EQ(schedule.ticksDone(), 0u);
  EXPECT_EQ(schedule.tickDone(2240), 994u);
}

// A sleep the user asks for (the lid, the power button): the schedule's clock stands still
// while the system sleeps, so the countdown pauses and, after waking, has the time it had left.
// The timer, whose own clock counted the sleep, may fire at once on waking: that is no tick.
TEST(TickSchedule, ASleepPausesTheCountdownAndLeavesTheTimeThatWasLeft) {
  TickSchedule schedule;
  schedule.start(0);
  struct Row {
    std::uint64_t firedAt;  // on the schedule's clock
    bool tick;
    std::uint32_t nextDelay;
  };
  const Row rows[] = {
      {1000, true, 1000},
      {2003, true, 997},
      // Asleep from 2400 for an hour of wall-clock time; the clock stands at 2400 meanwhile.
      {2401, false, 599},  // the timer fires at once on waking: not tick 3
      {3000, true, 1000},  // tick 3 comes when it was due before the sleep
      {3750, true, 1250},  // a timer firing 250 ms early still counts as tick 4
      {4999, true, 1001},  // and one 1 ms early as tick 5
      {5749, false, 251},  // 251 ms early is not tick 6
      {6000, true, 1000},
  };
  for (const Row& row : rows) {
    const TickSchedule::Firing firing = schedule.fired(row.firedAt);
    EXPECT_EQ(firing.tick, row.tick) << "at " << row.firedAt;
    EXPECT_EQ(firing.nextDelayMs, row.nextDelay) << "at " << row.firedAt;
  }
  EXPECT_EQ(schedule.ticksDone(), 6u);
}

// Each row: the period the timer runs at, the delay until the next tick's due time, and
// whether the timer must be set again.
TEST(TickSchedule, APeriodicTimerIsSetAgainOnlyWhenItWouldMissTheGrid) {
  struct Row {
    std::uint32_t periodMs;
    std::uint32_t delayMs;
    bool retime;
  };
  const Row rows[] = {
      {1000, 998, false},   // handled 2 ms after the due time: the period brings the next one
      {1000, 990, false},   // 10 ms late: still within the tolerance
      {1000, 989, true},    // 11 ms late
      {1000, 1010, false},  // 10 ms early
      {1000, 1011, true},   // 11 ms early
      {985, 999, true},     // after a correction the period goes back to the interval
      {1000, 0, true},      // an overdue tick follows at once
      {10, 0, false},       // and another while overdue
      {10, 600, true},      // back on the grid
  };
  for (const Row& row : rows)
    EXPECT_EQ(needsRetiming(row.periodMs, row.delayMs), row.retime)
        << row.periodMs << " ms period, " << row.delayMs << " ms to the next tick";
}

// What the window's timer does when it fires: count a tick or not, and set itself again or
// leave its period running.
TEST(PeriodicTickTimer, TicksAndSetsItselfAgainOnlyWhenItMust) {
  PeriodicTickTimer timer;
  EXPECT_EQ(timer.start(0), 1000u);
  struct Row {
    const char* what;
    std::uint64_t firedAt;
    bool tick;
    std::optional<std::uint32_t> setPeriod;
  };
  const Row rows[] = {
      {"on time: the period runs on", 1002, true, std::nullopt},
      {"slightly late, within the tolerance", 2009, true, std::nullopt},
      {"late beyond the tolerance: set to the due time", 3050, true, 950},
      {"after a correction back to the interval", 4000, true, 1000},
      {"right after waking, long before the tick: no tick, set to its due time", 4300, false, 700},
      {"the tick it was set to", 5001, true, 999},
      {"an hour's stall: one tick, set afresh to an interval", 3605001, true, 1000},
      {"the next tick is on the new grid", 3606001, true, std::nullopt},
      {"overdue ticks: at least the shortest period", 3608500, true, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const PeriodicTickTimer::Firing firing = timer.fired(row.firedAt);
    EXPECT_EQ(firing.tick, row.tick);
    EXPECT_EQ(firing.setPeriodMs, row.setPeriod);
  }
  EXPECT_EQ(timer.ticksDone(), 8u);
}

// Ten minutes of ticks on a simulated periodic timer, set again only when needsRetiming says so.
// A timer that re-arms itself from its due time (as Wine's server does) never needs setting
// again; one that also rounds each expiry up to a coarse clock (as plain periodic timers on
// Windows do) would drift by seconds, and the rule keeps every tick near its due time instead.
struct SimulatedTimer {
  const char* name;
  bool roundsUp;             // each expiry rounded up to a clock of 15.6 ms
  std::uint32_t handlingMs;  // from expiry until the tick is handled
  std::int64_t earliestMs;   // bounds of each tick's distance from its due time
  std::int64_t latestMs;
  bool setOnlyAtStart;
};

void PrintTo(const SimulatedTimer& timer, std::ostream* out) { *out << timer.name; }

class PeriodicTimer : public ::testing::TestWithParam<SimulatedTimer> {};

TEST_P(PeriodicTimer, TicksStayOnTheGridOverALongCountdown) {
  const SimulatedTimer& timer = GetParam();
  constexpr std::uint32_t kMinimumMs = 10;  // the shortest period a timer can be set to
  TickSchedule schedule;
  schedule.start(0);
  std::uint32_t period = schedule.firstDelay(0);
  std::uint64_t expiry = period;
  int timesSet = 0;
  for (std::uint64_t k = 1; k <= 600; ++k) {
    // Rounding up to a 15.6 ms clock adds 0 to 15 ms to an expiry.
    const std::uint64_t slack = timer.roundsUp ? (k * 7) % 16 : 0;
    const std::uint64_t now = expiry + timer.handlingMs;
    const std::int64_t error = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(k * 1000);
    ASSERT_GE(error, timer.earliestMs) << "tick " << k;
    ASSERT_LE(error, timer.latestMs) << "tick " << k;
    const std::uint32_t delay = schedule.tickDone(now);
    if (needsRetiming(period, delay)) {
      period = std::max(delay, kMinimumMs);
      expiry = now + period + slack;
      ++timesSet;
    } else {
      expiry += period + slack;
    }
  }
  if (timer.setOnlyAtStart) {
    EXPECT_EQ(timesSet, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodicTimer,
    ::testing::Values(
        SimulatedTimer{"RearmsFromDueTime", false, 2, 2, 2, true},
        SimulatedTimer{"RearmsFromDueTimeHandledLate", false, 9, 9, 9, true},
        // Bounds: the tolerance either side, plus one clock's slack and the handling late.
        SimulatedTimer{"RoundsUpToACoarseClock", true, 1, -10, 10 + 15 + 1, false},
        // Handled later than the tolerance every time: set again often, still on the grid.
        SimulatedTimer{"RearmsFromDueTimeHandledVeryLate", false, 25, 0, 25, false}),
    [](const ::testing::TestParamInfo<SimulatedTimer>& info) { return info.param.name; });

}  // namespace

namespace {

// The border between load and a stall: two due ticks at one firing are caught up, three already
// count as a stall.
TEST(TickSchedule, ThreeDueTicksAtOneFiringAreAStall) {
  const struct {
    std::uint64_t handledAt;  // the second tick, after tick 1 at 1000
    std::uint32_t nextDelay;
    bool paused;
  } cases[] = {
      {3999, 0, false},    // ticks 2 and 3 due: tick 3 follows at once
      {4000, 1000, true},  // ticks 2, 3 and 4 due
  };
  for (const auto& c : cases) {
    TickSchedule schedule;
    schedule.start(0);
    schedule.tickDone(1000);
    EXPECT_EQ(schedule.tickDone(c.handledAt), c.nextDelay) << "at " << c.handledAt;
    EXPECT_EQ(schedule.pausedAtLastTick(), c.paused) << "at " << c.handledAt;
  }
}

}  // namespace
