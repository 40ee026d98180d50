#include "app/tick_schedule.h"

#include <gtest/gtest.h>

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
      {12500, 0},    // tick 5 very late: ticks 6 and 7 are overdue and follow at once
      {12501, 0},    // tick 6
      {12502, 498},  // tick 7: back on the grid, tick 8 due at 13000
  };
  for (const Row& row : rows) EXPECT_EQ(schedule.tickDone(row.handledAt), row.nextDelay);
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

}  // namespace
