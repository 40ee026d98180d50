// The rule for a quiet PC over series of readings taken every two seconds, as the window takes
// them (the sound's meters four times a second in between), and the texts the status line shows
// meanwhile.
#include "quiet_wait/quiet_wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/quiet_samples.h"

namespace {

constexpr std::uint64_t kStepMs = 2000;
constexpr std::uint64_t kMeterMs = 250;  // the sound's meters are read this often
constexpr std::uint32_t kEthernet = 6;   // interface types
constexpr std::uint32_t kWireless = 71;

// Peaks of the playback devices (0 .. 1).
constexpr float kNotification = 0.1f;  // -20 dBFS
constexpr float kQuietScene = 0.01f;   // -40 dBFS
constexpr float kNoiseFloor = 0.002f;  // -54 dBFS

// A stretch of the machine's life: its load, and what happened just before it.
struct Stretch {
  Stretch(double seconds, double networkKBps, double cpuPercent)
      : seconds(seconds), networkKBps(networkKBps), cpuPercent(cpuPercent) {}

  double seconds;  // a multiple of the meters' quarter second
  double networkKBps;
  double cpuPercent;
  bool upload = false;             // the traffic is sent, not received
  bool inputFirst = false;         // a key is pressed as it begins
  std::uint64_t sleepFirstMs = 0;  // the system sleeps that long before it
  std::uint64_t gapFirstMs = 0;    // no readings for that long before it (the program stood)
  std::optional<QuietMeasure> unreadable;  // a measure the system cannot read during it
  // What the meters read: each playback device's peak, nothing for a device whose meter cannot
  // be read; nothing at all when the devices cannot be listed. No device by default.
  std::optional<MeterReading> devices = MeterReading{};
  double diskMBps = 0;
  std::uint64_t diskBytesGoneFirst = 0;  // a disk with that many bytes leaves the total before it
};

Stretch asUpload(Stretch stretch) {
  stretch.upload = true;
  return stretch;
}
Stretch afterInput(Stretch stretch) {
  stretch.inputFirst = true;
  return stretch;
}
Stretch afterSleep(std::uint64_t ms, Stretch stretch) {
  stretch.sleepFirstMs = ms;
  return stretch;
}
Stretch afterGap(std::uint64_t ms, Stretch stretch) {
  stretch.gapFirstMs = ms;
  return stretch;
}
Stretch unreadable(QuietMeasure measure, Stretch stretch) {
  stretch.unreadable = measure;
  return stretch;
}
Stretch playing(std::optional<MeterReading> devices, Stretch stretch) {
  stretch.devices = std::move(devices);
  return stretch;
}
Stretch withDisks(double mbps, Stretch stretch) {
  stretch.diskMBps = mbps;
  return stretch;
}
Stretch afterDiskGone(std::uint64_t bytes, Stretch stretch) {
  stretch.diskBytesGoneFirst = bytes;
  return stretch;
}

// Readings of a machine with one adapter that lives through the stretches: its meters read
// every quarter second into a tally, and a sample of everything every two seconds.
std::vector<QuietSample> series(const std::vector<Stretch>& stretches) {
  std::vector<QuietSample> samples;
  QuietSample now;
  now.awakeMs = now.runningMs = 1000000;
  std::uint64_t received = 5000000;
  std::uint64_t sent = 700000;
  ProcessorTimes processor{1000000, 2000000};
  std::uint64_t diskBytes = 90000000000;
  std::uint64_t lastInputMs = 0;
  SoundTally tally;
  tally.add(now.awakeMs, MeterReading{});  // the meters start with the wait
  const auto take = [&](std::optional<QuietMeasure> missing) {
    now.interfaces = oneAdapter(received, sent);
    now.processor = processor;
    now.inputIdleMs = now.awakeMs - lastInputMs;
    now.sound = tally.reading();
    now.diskBytes = diskBytes;
    if (missing == QuietMeasure::Network) now.interfaces.reset();
    if (missing == QuietMeasure::Processor) now.processor.reset();
    if (missing == QuietMeasure::Input) now.inputIdleMs.reset();
    if (missing == QuietMeasure::Sound) now.sound.reset();
    if (missing == QuietMeasure::Disk) now.diskBytes.reset();
    samples.push_back(now);
  };
  take(std::nullopt);
  std::uint64_t ticks = 0;
  for (const Stretch& stretch : stretches) {
    now.runningMs += stretch.sleepFirstMs;
    now.awakeMs += stretch.gapFirstMs;
    now.runningMs += stretch.gapFirstMs;
    diskBytes -= stretch.diskBytesGoneFirst;
    if (stretch.inputFirst) lastInputMs = now.awakeMs;
    const auto stretchTicks = static_cast<std::uint64_t>(stretch.seconds * 1000 / kMeterMs);
    for (std::uint64_t tick = 0; tick < stretchTicks; ++tick) {
      now.awakeMs += kMeterMs;
      now.runningMs += kMeterMs;
      (stretch.upload ? sent : received) +=
          static_cast<std::uint64_t>(stretch.networkKBps * 1024 * kMeterMs / 1000);
      // Four processors: a second of processor time per quarter second.
      const auto all = static_cast<std::uint64_t>(4 * kMeterMs);
      const auto busy = static_cast<std::uint64_t>(all * stretch.cpuPercent / 100);
      processor.total += all;
      processor.idle += all - busy;
      diskBytes += static_cast<std::uint64_t>(stretch.diskMBps * 1024 * 1024 * kMeterMs / 1000);
      if (stretch.devices)
        tally.add(now.awakeMs, *stretch.devices);
      else
        tally.addUnreadable(now.awakeMs);
      if (++ticks % (kStepMs / kMeterMs) == 0) take(stretch.unreadable);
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

QuietSettings soundOnly() {
  QuietSettings settings = settingsWith(false, false, false);
  settings.soundOn = true;
  return settings;
}

QuietSettings disksOnly() {  // below 5 MB/s
  QuietSettings settings = settingsWith(false, false, false);
  settings.diskOn = true;
  return settings;
}

struct SeriesCase {
  const char* name;
  QuietSettings settings;
  std::vector<Stretch> stretches;
  int earliest;  // the reading (in seconds) that reports quiet, at the earliest and the latest;
  int latest;    // -1: never
};

template <std::size_t N>
void expectQuietWhen(const SeriesCase (&cases)[N]) {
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
      {"an upload at twice the threshold", both, {asUpload({900, 200, 2})}, -1, -1},
      // The threshold is 102,400 B/s.
      {"1 KB is 1024 bytes: 102,000 B/s are quiet against 100 KB/s",
       both,
       {{400, 102000 / 1024.0, 2}},
       300,
       300},
      {"103,000 B/s are not", both, {{900, 103000 / 1024.0, 2}}, -1, -1},
      {"input restarts the period",
       settingsWith(true, true, true),
       {{200, 10, 2}, afterInput({600, 10, 2})},
       500,
       502},
      {"input counts only where chosen", both, {{200, 10, 2}, afterInput({600, 10, 2})}, 300, 300},
      {"a sleep does not count as quiet time",
       both,
       {{200, 10, 2}, afterSleep(3600000, {600, 10, 2})},
       500,
       502},
      // The two clocks' readings jitter by a tick of about 16 ms.
      {"16 ms more on the clock that runs in sleep do not restart the period",
       both,
       {{200, 10, 2}, afterSleep(16, {600, 10, 2})},
       300,
       300},
      {"nor do 5 s, the tolerance", both, {{200, 10, 2}, afterSleep(5000, {600, 10, 2})}, 300, 300},
      {"a sleep of 5.001 s does", both, {{200, 10, 2}, afterSleep(5001, {600, 10, 2})}, 500, 502},
      {"a gap in the readings does not count either",
       both,
       {{200, 10, 2}, afterGap(120000, {600, 10, 2})},
       500,
       502},
      {"a gap of 40 s restarts the period",
       both,
       {{200, 10, 2}, afterGap(38000, {600, 10, 2})},
       500,
       502},
      // 30 s of awake time count as quiet: the period is full 28 s of readings earlier.
      {"30 s between two readings are still one interval",
       both,
       {{200, 10, 2}, afterGap(28000, {600, 10, 2})},
       272,
       272},
      {"a network that cannot be read is not quiet",
       both,
       {{100, 10, 2}, unreadable(QuietMeasure::Network, {4, 10, 2}), {600, 10, 2}},
       462,
       468},
      {"a network that cannot be read is left alone when not chosen",
       settingsWith(false, true, false),
       {unreadable(QuietMeasure::Network, {400, 10, 2})},
       300,
       300},
      {"a processor reading that fails during the wait is not quiet",
       both,
       {{100, 10, 2}, unreadable(QuietMeasure::Processor, {4, 10, 2}), {600, 10, 2}},
       462,
       468},
      {"a processor that cannot be read is left alone when not chosen",
       settingsWith(true, false, false),
       {unreadable(QuietMeasure::Processor, {400, 10, 2})},
       300,
       300},
      {"with input watched, a reading without the input's time is not quiet",
       settingsWith(true, true, true),
       {{100, 10, 2}, unreadable(QuietMeasure::Input, {4, 10, 2}), {600, 10, 2}},
       404,
       404},
      {"the input's time is left alone when input is not chosen",
       both,
       {{100, 10, 2}, unreadable(QuietMeasure::Input, {4, 10, 2}), {600, 10, 2}},
       300,
       300},
  };
  expectQuietWhen(cases);
}

// Sound counts as time heard, not as a level: a minute of a quiet scene is as much sound as a
// minute of a loud one, and a few seconds of notifications are silence.
TEST(QuietWait, SoundIsSilenceWithAFewSecondsHeardInTheLastMinuteAtMost) {
  const MeterReading none;
  const MeterReading speakers{kNotification};
  const QuietSettings sound = soundOnly();
  // A film that ends: the minute's sound falls to 5 s some 55 s later, and the period of five
  // minutes follows.
  const SeriesCase cases[] = {
      {"no playback device at all is silence", sound, {{400, 0, 0}}, 300, 300},
      {"a device that plays nothing", sound, {playing(MeterReading{0.0f}, {400, 0, 0})}, 300, 300},
      {"a notification sound of a second does not restart the period",
       sound,
       {playing(MeterReading{0.0f}, {100, 0, 0}), playing(speakers, {1, 0, 0}),
        playing(MeterReading{0.0f}, {400, 0, 0})},
       300,
       300},
      {"four notifications in a minute, four seconds, still pass",
       sound,
       {{100, 0, 0},
        playing(speakers, {1, 0, 0}),
        {14, 0, 0},
        playing(speakers, {1, 0, 0}),
        {14, 0, 0},
        playing(speakers, {1, 0, 0}),
        {14, 0, 0},
        playing(speakers, {1, 0, 0}),
        {400, 0, 0}},
       300,
       300},
      {"five seconds of sound in a minute, exactly what is allowed, still pass",
       sound,
       {{100, 0, 0}, playing(speakers, {5, 0, 0}), {400, 0, 0}},
       300,
       300},
      {"six seconds of sound in a minute restart it",
       sound,
       {{100, 0, 0}, playing(speakers, {6, 0, 0}), {600, 0, 0}},
       455,
       465},
      {"a film's quiet scene at -40 dBFS is sound",
       sound,
       {playing(MeterReading{kQuietScene}, {900, 0, 0})},
       -1,
       -1},
      {"a film that ends", sound, {playing(speakers, {120, 0, 0}), {600, 0, 0}}, 472, 480},
      {"a playlist's two seconds between songs are no silence",
       sound,
       {playing(speakers, {180, 0, 0}),
        {2, 0, 0},
        playing(speakers, {180, 0, 0}),
        {2, 0, 0},
        playing(speakers, {180, 0, 0}),
        {2, 0, 0},
        playing(speakers, {180, 0, 0})},
       -1,
       -1},
      {"a stream that plays its noise floor (-54 dBFS) is silence",
       sound,
       {playing(MeterReading{kNoiseFloor}, {400, 0, 0})},
       300,
       300},
      {"-49 dBFS is sound", sound, {playing(MeterReading{0.0036f}, {900, 0, 0})}, -1, -1},
      // Devices that come and go: the loudest counts, and a device that went is silent.
      {"a headset that appears and plays while the speakers are silent",
       sound,
       {playing(MeterReading{0.0f}, {100, 0, 0}), playing(MeterReading{0.0f, 0.3f}, {800, 0, 0})},
       -1,
       -1},
      {"the headset goes: silence again",
       sound,
       {playing(MeterReading{0.0f, 0.3f}, {120, 0, 0}), playing(MeterReading{0.0f}, {600, 0, 0})},
       472,
       480},
      {"the only device goes: nothing can play",
       sound,
       {playing(speakers, {120, 0, 0}), playing(none, {600, 0, 0})},
       472,
       480},
      {"a device whose meter cannot be read may be playing",
       sound,
       {playing(MeterReading{0.0f, std::nullopt}, {900, 0, 0})},
       -1,
       -1},
      {"a second in which the devices cannot be listed counts as a second of sound",
       sound,
       {{100, 0, 0}, playing(std::nullopt, {1, 0, 0}), {400, 0, 0}},
       300,
       300},
      {"meters that cannot be read at all are not quiet",
       sound,
       {{100, 0, 0}, unreadable(QuietMeasure::Sound, {4, 0, 0}), {600, 0, 0}},
       462,
       468},
      {"sound is left alone where it is not chosen",
       settingsWith(true, true, false),
       {playing(speakers, {400, 10, 2})},
       300,
       300},
      {"with the network chosen too, a quiet network does not make a film silence",
       [] {
         QuietSettings settings = soundOnly();
         settings.networkOn = true;
         return settings;
       }(),
       {playing(speakers, {900, 10, 2})},
       -1,
       -1},
  };
  expectQuietWhen(cases);
}

// The disks' bytes, read and written, against a minute's average in MB/s.
TEST(QuietWait, DisksAreQuietBelowTheirThresholdOnTheMinutesAverage) {
  const QuietSettings disks = disksOnly();
  const SeriesCase cases[] = {
      {"disks at rest but for a log (1 MB/s)", disks, {withDisks(1, {400, 0, 0})}, 300, 300},
      {"an installer unpacking for half an hour at 40 MB/s",
       disks,
       {withDisks(40, {1800, 0, 0})},
       -1,
       -1},
      {"a two-second burst at 100 MB/s (a program starting) does not restart the period",
       disks,
       {withDisks(1, {100, 0, 0}), withDisks(100, {2, 0, 0}), withDisks(1, {400, 0, 0})},
       300,
       300},
      {"exactly 5 MB/s are quiet", disks, {withDisks(5, {400, 0, 0})}, 300, 300},
      {"5.1 MB/s are not", disks, {withDisks(5.1, {900, 0, 0})}, -1, -1},
      {"a higher threshold lets the installer pass",
       [] {
         QuietSettings settings = disksOnly();
         settings.diskMBps = 50;
         return settings;
       }(),
       {withDisks(40, {400, 0, 0})},
       300,
       300},
      {"a disk that leaves the total is no burst",
       disks,
       {withDisks(1, {100, 0, 0}), afterDiskGone(50000000000, withDisks(1, {400, 0, 0}))},
       300,
       300},
      {"disks that cannot be read are not quiet",
       disks,
       {withDisks(1, {100, 0, 0}), unreadable(QuietMeasure::Disk, {4, 0, 0}),
        withDisks(1, {600, 0, 0})},
       462,
       468},
      {"the disks are left alone where they are not chosen",
       settingsWith(true, true, false),
       {withDisks(80, {400, 10, 2})},
       300,
       300},
  };
  expectQuietWhen(cases);
}

TEST(QuietWait, TheStatusLineSaysWhatItWaitsForAndHowFarItIs) {
  QuietSettings settings = settingsWith(true, true, true);
  QuietSample first;
  first.awakeMs = first.runningMs = 10000;
  first.interfaces = oneAdapter(0);
  first.processor = ProcessorTimes{0, 0};
  first.inputIdleMs = 1000;
  QuietWait wait(settings, first);
  EXPECT_EQ(wait.statusText(), "Wartet auf Ruhe …");

  // 2.3 MB/s and 45 % over ten seconds; the last input 11 s ago.
  QuietSample busy = first;
  busy.awakeMs = busy.runningMs = 20000;
  busy.interfaces = oneAdapter(static_cast<std::uint64_t>(2.3 * 1024 * 1024 * 10));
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
    later.interfaces->front().received += 2048;
    later.processor->total += 100;
    later.processor->idle += 99;
    EXPECT_FALSE(quiet.add(later));
  }
  EXPECT_EQ(quiet.statusText(), "Ruhig seit 1:20 von 5:00");

  // Seven seconds of sound and 12.3 MB/s on the disks in ten seconds; then neither readable.
  QuietSettings soundAndDisks = settingsWith(false, false, false);
  soundAndDisks.soundOn = soundAndDisks.diskOn = true;
  first.sound = SoundReading{};
  first.diskBytes = 0;
  QuietWait loud(soundAndDisks, first);
  QuietSample heard = first;
  heard.awakeMs = heard.runningMs = 20000;
  heard.sound = SoundReading{6500, 500, 0.25};
  heard.diskBytes = static_cast<std::uint64_t>(12.3 * 1024 * 1024 * 10);
  EXPECT_FALSE(loud.add(heard));
  EXPECT_EQ(loud.statusText(), "Wartet auf Ruhe: Ton 7 s/min, Datenträger 12,3 MB/s");
  QuietSample unread = heard;
  unread.awakeMs = unread.runningMs = 22000;
  unread.sound.reset();
  unread.diskBytes.reset();
  EXPECT_FALSE(loud.add(unread));
  EXPECT_EQ(loud.statusText(), "Wartet auf Ruhe: Ton nicht messbar, Datenträger nicht messbar");

  // The minute's sound to the nearest second.
  const struct {
    std::uint64_t heardMs;
    const char* status;
  } rounded[] = {
      {1400, "Wartet auf Ruhe: Ton 1 s/min, Datenträger 12,3 MB/s"},
      {1600, "Wartet auf Ruhe: Ton 2 s/min, Datenträger 12,3 MB/s"},
  };
  for (const auto& c : rounded) {
    SCOPED_TRACE(c.heardMs);
    QuietWait wait(soundAndDisks, first);
    QuietSample next = heard;
    next.sound = SoundReading{c.heardMs, 0, 0.25};
    EXPECT_FALSE(wait.add(next));
    EXPECT_EQ(wait.statusText(), c.status);
  }
}

// The sound's meters start afresh during a wait (the watch stopped and started again): their
// totals go back, and what played in between is not known. That interval is no silence, and
// the minute it is part of is not counted as quiet.
TEST(QuietWait, MetersThatStartedAfreshLeaveTheirMinuteUnknown) {
  const struct {
    const char* name;
    SoundReading before;
    SoundReading after;
  } cases[] = {
      {"after time that could not be read", {0, 3000, 0.0}, {0, 0, 0.0}},
      {"after sound was heard", {4000, 0, 0.0}, {0, 0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuietSample sample;
    sample.awakeMs = sample.runningMs = 10000;
    sample.sound = c.before;
    QuietWait wait(soundOnly(), sample);
    sample.sound = c.after;
    // A minute of readings in which nothing more is heard: the interval of the restart is in it
    // until the others cover a minute by themselves.
    for (int step = 1; step <= 30; ++step) {
      sample.awakeMs += kStepMs;
      sample.runningMs += kStepMs;
      wait.add(sample);
      if (wait.quietMs() != 0 || wait.statusText() != "Wartet auf Ruhe: Ton nicht messbar") {
        ADD_FAILURE() << step * kStepMs / 1000 << " s after the restart: " << wait.statusText();
        break;
      }
    }
    sample.awakeMs += kStepMs;
    sample.runningMs += kStepMs;
    wait.add(sample);
    EXPECT_EQ(wait.quietMs(), kStepMs) << "quiet once the restart is a minute back";
  }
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
      {durationText(10000), "0:10"},
      {durationText(80999), "1:20"},
      {durationText(600000), "10:00"},
      {durationText(3600000), "1:00:00"},
      {durationText(4210000), "1:10:10"},
      {durationText(86400000), "24:00:00"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(QuietWait, LiveLoadBetweenTwoReadings) {
  QuietSample earlier;
  earlier.awakeMs = 1000;
  earlier.interfaces = oneAdapter(10000, 3000);
  earlier.processor = ProcessorTimes{500, 1000};
  QuietSample later = earlier;
  later.awakeMs = 3000;
  later.interfaces = oneAdapter(10000 + 4096, 3000 + 1024);
  later.processor = ProcessorTimes{550, 1200};  // 50 of 200 idle: 75 %
  later.inputIdleMs = 42;
  earlier.diskBytes = 7000000;
  later.diskBytes = 7000000 + 2 * 3 * 1024 * 1024;
  later.sound = SoundReading{1000, 0, 0.125};
  QuietLoad load = loadBetween(earlier, later);
  EXPECT_EQ(load.networkBytesPerSecond, 2560.0);
  EXPECT_EQ(load.cpuPercent, 75.0);
  EXPECT_EQ(load.inputIdleMs, 42u);
  EXPECT_EQ(load.diskBytesPerSecond, 3.0 * 1024 * 1024);
  EXPECT_EQ(load.soundPeak, 0.125) << "the later reading's level";
  // A disk left the total (a USB disk removed): no spike, and no rate below zero either.
  QuietSample diskGone = later;
  diskGone.diskBytes = *earlier.diskBytes - 2000000;
  EXPECT_EQ(loadBetween(earlier, diskGone).diskBytesPerSecond, 0.0);

  later.interfaces.reset();
  later.processor.reset();
  later.diskBytes.reset();
  later.sound.reset();
  load = loadBetween(earlier, later);
  EXPECT_FALSE(load.networkBytesPerSecond);
  EXPECT_FALSE(load.cpuPercent);
  EXPECT_FALSE(load.diskBytesPerSecond);
  EXPECT_FALSE(load.soundPeak);
}

// Between two readings of the interface table, over made-up rows: each adapter's own increase,
// by its LUID, and only the interfaces that are the machine's adapters.
TEST(QuietWait, NetworkTrafficIsEachAdaptersOwnIncrease) {
  using Rows = std::vector<NetworkInterfaceRow>;
  const auto adapter = [](std::uint64_t luid, std::uint64_t received, std::uint64_t sent,
                          std::uint32_t type = kEthernet) {
    return NetworkInterfaceRow{luid, received, sent, true, false, type};
  };
  const auto filterOf = [](NetworkInterfaceRow row) {
    row.luid += 100;
    row.filter = true;
    return row;
  };
  const auto notHardware = [](NetworkInterfaceRow row) {
    row.hardware = false;
    return row;
  };
  const struct {
    const char* name;
    Rows earlier;
    Rows later;
    std::uint64_t bytes;
  } cases[] = {
      {"received and sent bytes both count",
       {adapter(1, 1000, 500)},
       {adapter(1, 4000, 2500)},
       5000},
      {"an upload alone is traffic", {adapter(1, 1000, 500)}, {adapter(1, 1000, 8500)}, 8000},
      {"two adapters add up",
       {adapter(1, 0, 0), adapter(2, 0, 0, kWireless)},
       {adapter(1, 100, 0), adapter(2, 0, 50, kWireless)},
       150},
      {"the rows' order does not matter",
       {adapter(1, 1000, 0), adapter(2, 5000, 0)},
       {adapter(2, 5020, 0), adapter(1, 1010, 0)},
       30},
      {"an adapter that went away leaves the other's traffic",
       {adapter(1, 1000, 0), adapter(2, 9000000, 9000000)},
       {adapter(1, 1100, 0)},
       100},
      {"an adapter seen for the first time adds nothing in that interval",
       {adapter(1, 1000, 0)},
       {adapter(1, 1100, 0), adapter(2, 5000000, 5000000)},
       100},
      {"counters that restarted add what they counted since, the other adapter its increase",
       {adapter(1, 1000, 1000), adapter(2, 7000000, 3000000)},
       {adapter(1, 1100, 1000), adapter(2, 300, 3000200)},
       600},
      {"a filter interface repeats its adapter's bytes",
       {adapter(1, 0, 0), filterOf(adapter(1, 0, 0))},
       {adapter(1, 100, 100), filterOf(adapter(1, 100, 100))},
       200},
      {"an interface that is not for hardware is left out",
       {adapter(1, 0, 0), notHardware(adapter(3, 0, 0))},
       {adapter(1, 100, 0), notHardware(adapter(3, 100, 100))},
       100},
      {"loopback and tunnels are left out even where marked as hardware",
       {adapter(1, 0, 0), adapter(4, 0, 0, kInterfaceTypeLoopback),
        adapter(5, 0, 0, kInterfaceTypeTunnel)},
       {adapter(1, 100, 0), adapter(4, 500, 500, kInterfaceTypeLoopback),
        adapter(5, 700, 700, kInterfaceTypeTunnel)},
       100},
      {"no adapters, no traffic",
       {notHardware(adapter(3, 0, 0))},
       {notHardware(adapter(3, 100, 0))},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(networkBytesBetween(c.earlier, c.later), c.bytes);
  }
}

// The system's counters of processor time, made up: the kernel's time holds the idle time, so
// the busy share is kernel plus user minus idle, of kernel plus user.
TEST(QuietWait, TheProcessorsBusyShareIsKernelPlusUserMinusIdle) {
  struct Times {
    std::uint64_t idle, kernel, user;
  };
  const struct {
    const char* name;
    Times earlier;
    Times later;
    double percent;
  } cases[] = {
      {"600 of 1000 idle", {0, 0, 0}, {600, 800, 200}, 40},
      {"idle all the time", {5000, 6000, 1000}, {6000, 7000, 1000}, 0},
      {"user work all the time", {0, 0, 0}, {0, 0, 1000}, 100},
      {"kernel and user work, no idle", {0, 0, 0}, {0, 500, 500}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuietSample earlier;
    earlier.awakeMs = 1000;
    earlier.processor = processorTimesFrom(c.earlier.idle, c.earlier.kernel, c.earlier.user);
    QuietSample later;
    later.awakeMs = 3000;
    later.processor = processorTimesFrom(c.later.idle, c.later.kernel, c.later.user);
    const QuietLoad load = loadBetween(earlier, later);
    ASSERT_TRUE(load.cpuPercent);
    EXPECT_DOUBLE_EQ(*load.cpuPercent, c.percent);
  }
}

// The time since the last input from the input's 32-bit tick and the clock's tick after it.
TEST(QuietWait, AnInputTickAheadOfTheClockIsInputNow) {
  constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;
  constexpr std::uint64_t kDay = 86400000;
  const auto tick = [](std::uint64_t ms) { return static_cast<std::uint32_t>(ms); };
  const struct {
    const char* name;
    std::uint32_t inputTick;
    std::uint32_t nowTick;
    std::uint64_t idleMs;
  } cases[] = {
      {"input a minute ago", 40000, 100000, 60000},
      {"input at this very tick", 100000, 100000, 0},
      {"a tick 5 ms ahead of the clock, not 49.7 days of quiet", 100005, 100000, 0},
      {"a tick a day ahead", tick(3 * kDay), tick(2 * kDay), 0},
      {"no input since the start (tick 0)", 0, 5000000, 5000000},
      {"a day without input after 40 days of running", tick(39 * kDay), tick(40 * kDay), kDay},
      {"24 days without input", 0, tick(24 * kDay), 24 * kDay},
      {"input 4 s ago, across the tick's wrap", tick(kWrap - 3000), 1000, 4000},
      {"a tick ahead across the wrap", 1005, 1000, 0},
      {"a tick ahead of a clock that is about to wrap", 5, tick(kWrap - 10), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(idleSinceInput(c.inputTick, c.nowTick), c.idleMs);
  }
}

}  // namespace
