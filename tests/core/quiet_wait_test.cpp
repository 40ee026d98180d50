// The rule for a quiet PC over series of readings taken every two seconds, as the window takes
// them, and the texts the status line shows meanwhile.
#include "app/quiet_wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kStepMs = 2000;

// A stretch of the machine's life: its load, and what happened just before it.
struct Stretch {
  int seconds;
  double networkKBps;
  double cpuPercent;
  bool inputFirst = false;         // a key is pressed as it begins
  bool networkUnreadable = false;  // the adapters cannot be read during it
  std::uint64_t sleepFirstMs = 0;  // the system sleeps that long before it
  std::uint64_t gapFirstMs = 0;    // no readings for that long before it (the program stood)
};

// Readings of a machine that lives through the stretches, one every two seconds.
std::vector<QuietSample> series(const std::vector<Stretch>& stretches) {
  std::vector<QuietSample> samples;
  QuietSample now;
  now.awakeMs = now.runningMs = 1000000;
  std::uint64_t network = 5000000;
  ProcessorTimes processor{1000000, 2000000};
  std::uint64_t lastInputMs = 0;
  const auto take = [&](bool networkReadable) {
    now.networkBytes = networkReadable ? std::optional<std::uint64_t>(network) : std::nullopt;
    now.processor = processor;
    now.inputIdleMs = now.awakeMs - lastInputMs;
    samples.push_back(now);
  };
  take(true);
  for (const Stretch& stretch : stretches) {
    now.runningMs += stretch.sleepFirstMs;
    now.awakeMs += stretch.gapFirstMs;
    now.runningMs += stretch.gapFirstMs;
    if (stretch.inputFirst) lastInputMs = now.awakeMs;
    for (int elapsed = 0; elapsed < stretch.seconds * 1000; elapsed += kStepMs) {
      now.awakeMs += kStepMs;
      now.runningMs += kStepMs;
      network += static_cast<std::uint64_t>(stretch.networkKBps * 1024 * kStepMs / 1000);
      // Four processors: 8 s of processor time per 2 s.
      const auto all = static_cast<std::uint64_t>(4 * kStepMs);
      const auto busy = static_cast<std::uint64_t>(all * stretch.cpuPercent / 100);
      processor.total += all;
      processor.idle += all - busy;
      take(!stretch.networkUnreadable);
    }
  }
  return samples;
}

// The seconds of readings (after the first; a sleep or gap adds none) until the wait reported
// quiet; -1 for never.
int secondsUntilQuiet(const QuietSettings& settings, const std::vector<QuietSample>& samples) {
  QuietWait wait(settings, samples.front());
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (wait.add(samples[i])) return static_cast<int>(i * kStepMs / 1000);
  return -1;
}

QuietSettings settingsWith(bool networkOn, bool cpuOn, bool inputOn) {
  QuietSettings settings;  // 100 KB/s, 10 %, five minutes
  settings.networkOn = networkOn;
  settings.cpuOn = cpuOn;
  settings.inputOn = inputOn;
  return settings;
}

struct SeriesCase {
  const char* name;
  QuietSettings settings;
  std::vector<Stretch> stretches;
  int earliest;  // the reading (in seconds) that reports quiet, at the earliest and the latest;
  int latest;    // -1: never
};

TEST(QuietWait, DecidesOverTheLastMinutesAverageAndAwakeTimeOnly) {
  const QuietSettings both = settingsWith(true, true, false);
  // A download at 200 KB/s keeps the minute's average above 100 KB/s for about 30 s after it
  // ends (200 x + 10 (60 - x) < 6000 from x < 28.4 s): quiet from about 152 s, done 300 s later.
  const SeriesCase cases[] = {
      {"quiet from the start", both, {{400, 10, 2}}, 300, 300},
      {"a sustained download at twice the threshold", both, {{900, 200, 2}}, -1, -1},
      {"a download that ends", both, {{120, 200, 2}, {600, 10, 2}}, 446, 456},
      {"a four-second update check at 1 MB/s does not restart the period",
       both,
       {{100, 10, 2}, {4, 1024, 2}, {400, 10, 2}},
       300,
       300},
      {"short bursts after a quiet minute, below the threshold on average",
       both,
       {{60, 10, 2}, {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},
        {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {2, 250, 2},
        {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},
        {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {2, 250, 2},
        {6, 10, 2},  {2, 250, 2}, {6, 10, 2},  {400, 10, 2}},
       300,
       300},
      {"a busy processor", both, {{900, 10, 50}}, -1, -1},
      {"a processor at full load against a threshold of 100 %",
       QuietSettings{true, 100, true, 100, false, 5},
       {{400, 10, 100}},
       300,
       300},
      {"the network switched off: a download does not count",
       settingsWith(false, true, false),
       {{400, 2048, 2}},
       300,
       300},
      {"the processor switched off: a busy processor does not count",
       settingsWith(true, false, false),
       {{400, 10, 95}},
       300,
       300},
      {"input restarts the period",
       settingsWith(true, true, true),
       {{200, 10, 2}, {600, 10, 2, true}},
       500,
       502},
      {"input counts only where chosen", both, {{200, 10, 2}, {600, 10, 2, true}}, 300, 300},
      {"a sleep does not count as quiet time",
       both,
       {{200, 10, 2}, {600, 10, 2, false, false, 3600000}},
       500,
       502},
      {"a gap in the readings does not count either",
       both,
       {{200, 10, 2}, {600, 10, 2, false, false, 0, 120000}},
       500,
       502},
      {"a network that cannot be read is not quiet",
       both,
       {{100, 10, 2}, {4, 10, 2, false, true}, {600, 10, 2}},
       462,
       468},
      {"a network that cannot be read is left alone when not chosen",
       settingsWith(false, true, false),
       {{400, 10, 2, false, true}},
       300,
       300},
  };
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int seconds = secondsUntilQuiet(c.settings, series(c.stretches));
    if (c.earliest < 0) {
      EXPECT_EQ(seconds, -1);
    } else {
      EXPECT_GE(seconds, c.earliest);
      EXPECT_LE(seconds, c.latest);
    }
  }
}

TEST(QuietWait, TheStatusLineSaysWhatItWaitsForAndHowFarItIs) {
  QuietSettings settings = settingsWith(true, true, true);
  QuietSample first;
  first.awakeMs = first.runningMs = 10000;
  first.networkBytes = 0;
  first.processor = ProcessorTimes{0, 0};
  first.inputIdleMs = 1000;
  QuietWait wait(settings, first);
  EXPECT_EQ(wait.statusText(), "Wartet auf Ruhe …");

  // 2.3 MB/s and 45 % over ten seconds; the last input 11 s ago.
  QuietSample busy = first;
  busy.awakeMs = busy.runningMs = 20000;
  busy.networkBytes = static_cast<std::uint64_t>(2.3 * 1024 * 1024 * 10);
  busy.processor = ProcessorTimes{55, 100};
  busy.inputIdleMs = 11000;
  EXPECT_FALSE(wait.add(busy));
  EXPECT_EQ(wait.statusText(), "Wartet auf Ruhe: Netz 2,3 MB/s, CPU 45 %, Eingabe vor 0:11");

  settings.inputOn = false;
  QuietWait quiet(settings, first);
  QuietSample later = first;
  for (int i = 1; i <= 40; ++i) {  // 80 s of 1 KB/s and 1 %
    later.awakeMs += 2000;
    later.runningMs += 2000;
    *later.networkBytes += 2048;
    later.processor->total += 100;
    later.processor->idle += 99;
    EXPECT_FALSE(quiet.add(later));
  }
  EXPECT_EQ(quiet.statusText(), "Ruhig seit 1:20 von 5:00");
}

TEST(QuietWait, FormatsRatesAndDurationsTheGermanWay) {
  struct FormatCase {
    std::string actual;
    const char* expected;
  };
  const FormatCase cases[] = {
      {networkRateText(0), "0 KB/s"},
      {networkRateText(850 * 1024), "850 KB/s"},
      {networkRateText(999.6 * 1024), "1,0 MB/s"},
      {networkRateText(2.34 * 1024 * 1024), "2,3 MB/s"},
      {networkRateText(250 * 1024 * 1024), "250,0 MB/s"},
      {cpuPercentText(44.6), "45 %"},
      {durationText(0), "0:00"},
      {durationText(80999), "1:20"},
      {durationText(3600000), "1:00:00"},
      {durationText(86400000), "24:00:00"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(QuietWait, LiveLoadBetweenTwoReadingsWithCountersThatWentBack) {
  QuietSample earlier;
  earlier.awakeMs = 1000;
  earlier.networkBytes = 10000;
  earlier.processor = ProcessorTimes{500, 1000};
  QuietSample later = earlier;
  later.awakeMs = 3000;
  later.networkBytes = 10000 + 4096;
  later.processor = ProcessorTimes{550, 1200};  // 50 of 200 idle: 75 %
  later.inputIdleMs = 42;
  QuietLoad load = loadBetween(earlier, later);
  EXPECT_EQ(load.networkBytesPerSecond, 2048.0);
  EXPECT_EQ(load.cpuPercent, 75.0);
  EXPECT_EQ(load.inputIdleMs, 42u);

  later.networkBytes = 5;  // an adapter went away: no traffic known, never a negative rate
  later.processor.reset();
  load = loadBetween(earlier, later);
  EXPECT_EQ(load.networkBytesPerSecond, 0.0);
  EXPECT_FALSE(load.cpuPercent);
}

}  // namespace
