// The system's readings for the wait for quiet, as this machine (or Wine on it) gives them:
// present, and plausible against each other and over time.
#include "app/win/quiet_sampler_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Keeps one processor busy for a while, so that the processor's times move.
void busyFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  volatile unsigned counter = 0;
  while (std::chrono::steady_clock::now() < end) counter = counter + 1;
}

TEST(QuietSamplerWin, NetworkBytesComeFromTheAdaptersAndNeverRunBackwards) {
  const std::optional<std::uint64_t> first = networkBytes();
  ASSERT_TRUE(first) << "the interface table could not be read";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::optional<std::uint64_t> second = networkBytes();
  ASSERT_TRUE(second);
  EXPECT_GE(*second, *first) << "the adapters' byte count went back";
}

TEST(QuietSamplerWin, ProcessorTimesMoveAndIdleIsPartOfTheWhole) {
  const std::optional<ProcessorTimes> before = processorTimes();
  ASSERT_TRUE(before);
  EXPECT_LE(before->idle, before->total) << before->idle << " of " << before->total;
  busyFor(std::chrono::milliseconds(300));
  const std::optional<ProcessorTimes> after = processorTimes();
  ASSERT_TRUE(after);
  EXPECT_GT(after->total, before->total) << "no processor time passed in 300 ms of work";
  EXPECT_LE(after->idle - before->idle, after->total - before->total)
      << "idle " << before->idle << " -> " << after->idle << ", all " << before->total << " -> "
      << after->total;
}

TEST(QuietSamplerWin, ASampleHoldsEveryMeasureAndBothClocks) {
  SystemQuietSampler sampler;
  const QuietSample first = sampler.sample();
  EXPECT_TRUE(first.networkBytes);
  EXPECT_TRUE(first.processor);
  ASSERT_TRUE(first.inputIdleMs);
  // The last input cannot lie before the system started.
  EXPECT_LE(*first.inputIdleMs, first.runningMs);
  // The clock that stands still in sleep never runs ahead of the one that does not.
  EXPECT_LE(first.awakeMs, first.runningMs + 1000)
      << "awake " << first.awakeMs << " ms, running " << first.runningMs << " ms";
  busyFor(std::chrono::milliseconds(300));
  const QuietSample second = sampler.sample();
  EXPECT_GE(second.awakeMs - first.awakeMs, 250u);
  EXPECT_GE(second.runningMs - first.runningMs, 250u);
  const QuietLoad load = loadBetween(first, second);
  ASSERT_TRUE(load.cpuPercent);
  EXPECT_GT(*load.cpuPercent, 0.0);
  EXPECT_LE(*load.cpuPercent, 100.0);
  ASSERT_TRUE(load.networkBytesPerSecond);
  EXPECT_GE(*load.networkBytesPerSecond, 0.0);
}

}  // namespace
