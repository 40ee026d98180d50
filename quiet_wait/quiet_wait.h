#pragma once
// Waiting for a quiet PC before the countdown starts: what the user waits for, the samples of
// the machine's load, the rule that decides when it has been quiet for long enough, and what
// the status line says meanwhile. The readings come from a QuietSampler, which the Windows layer
// implements with the system's counters and tests with scripted samples.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "quiet_wait/sound_tally.h"

// KB and MB count 1024 bytes and 1024 KB.
constexpr std::int32_t kMinQuietLimit = 1;
constexpr std::int32_t kMaxNetworkKBps = 10000000;
constexpr std::int32_t kMaxCpuPercent = 100;
constexpr std::int32_t kMaxDiskMBps = 100000;
constexpr std::int32_t kMaxQuietMinutes = 1440;

// Sound heard for this long in the last minute, in all, still counts as silence: a few
// notification sounds (half a second to two seconds each) pass, whereas anything that plays on
// (a film, music, a game) goes beyond it within seconds.
constexpr std::uint64_t kAllowedSoundMs = 5000;

// What counts as quiet, and for how long; remembered in the settings file. A threshold is kept
// while its measure is switched off, so that switching it on again brings it back.
struct QuietSettings {
  bool networkOn = true;
  std::int32_t networkKBps = 100;  // received plus sent, over the machine's network adapters
  bool cpuOn = true;
  std::int32_t cpuPercent = 10;  // all processors together
  bool inputOn = false;          // no mouse or keyboard input
  std::int32_t minutes = 5;
  bool soundOn = false;  // no sound played, as kAllowedSoundMs says
  bool diskOn = false;
  std::int32_t diskMBps = 5;  // read plus written, over the physical disks

  bool anyMeasure() const { return networkOn || cpuOn || inputOn || soundOn || diskOn; }
  bool operator==(const QuietSettings& other) const;
};

// Values from a settings file that lie outside the ranges above take their first defaults.
QuietSettings withinRange(QuietSettings settings);

// The processor's times since the system started, in any one unit: idle, and all time (kernel
// and user time together; the kernel's time includes the idle time).
struct ProcessorTimes {
  std::uint64_t idle = 0;
  std::uint64_t total = 0;
};

// The processor's times from the system's three counters, in which the kernel's time already
// holds the idle time: all time is kernel plus user, the busy share what is not idle of it.
ProcessorTimes processorTimesFrom(std::uint64_t idle, std::uint64_t kernel, std::uint64_t user);

// Interface types (IANA ifType) whose bytes never cross an adapter of their own.
constexpr std::uint32_t kInterfaceTypeLoopback = 24;
constexpr std::uint32_t kInterfaceTypeTunnel = 131;

// One row of the system's table of network interfaces, as far as the wait reads it.
struct NetworkInterfaceRow {
  std::uint64_t luid = 0;      // the interface's identity while the system runs
  std::uint64_t received = 0;  // bytes so far
  std::uint64_t sent = 0;
  bool hardware = false;  // the system marks the interface as one for hardware
  bool filter = false;    // a filter module's view of the interface below it
  std::uint32_t type = 0;
  // Not known to be unable to pass packets (down, not present, a layer below down, dormant).
  bool mayPassPackets = true;
};

// Whether an interface's bytes are the machine's own network traffic.
bool countsAsAdapter(const NetworkInterfaceRow& row);

// The bytes received and sent between two readings of the interface table, over the interfaces
// that count, each taken on its own by its LUID: an interface that went away or is new adds
// nothing, one whose counters restarted adds what they counted since, and neither touches the
// other interfaces' increase.
std::uint64_t networkBytesBetween(const std::vector<NetworkInterfaceRow>& earlier,
                                  const std::vector<NetworkInterfaceRow>& later);

// Milliseconds since the last input, from the 32-bit tick of that input and the tick of the
// clock read after it. An input whose tick lies ahead of the clock (a program that sends input
// brings its own tick) counts as input now.
std::uint64_t idleSinceInput(std::uint32_t inputTick, std::uint32_t nowTick);

// One reading of the machine. A measure the system could not read is empty.
struct QuietSample {
  std::uint64_t awakeMs = 0;    // a monotonic clock that stands still while the system sleeps
  std::uint64_t runningMs = 0;  // a monotonic clock that runs on through sleep
  std::optional<std::vector<NetworkInterfaceRow>> interfaces;  // the adapters' rows
  std::optional<ProcessorTimes> processor;
  std::optional<std::uint64_t> inputIdleMs;  // since the last mouse or keyboard input
  std::optional<SoundReading> sound;
  std::optional<std::uint64_t> diskBytes;  // read and written by the physical disks so far
};

class QuietSampler {
 public:
  virtual ~QuietSampler() = default;
  // Reads the clocks and the measures that chosen switches on, now; a measure left out stays
  // empty, as does one that cannot be read. Never throws. The sound's meters and the disks'
  // counter run only while readings ask for them (the meters are read several times a second in
  // between, and both stop a few seconds after the last reading that asked), so that a wait
  // that does not watch them leaves them idle.
  virtual QuietSample sample(const QuietSettings& chosen) = 0;
  // A wait starts: what earlier readings found out (which network adapters there are) is
  // looked up afresh at the next reading.
  virtual void startOver() {}
};

// Every measure on: what the dialog shows live.
QuietSettings everyMeasure();

enum class QuietMeasure { Network, Processor, Input, Sound, Disk };

// A measure as a message names it: "die Netzwerklast".
std::string quietMeasureName(QuietMeasure measure);

// The chosen measures that the sample could not read.
std::vector<QuietMeasure> unreadableMeasures(const QuietSettings& settings,
                                             const QuietSample& sample);

// The load between two samples, as the dialog shows it live; empty where either sample lacks
// the measure or no time passed.
struct QuietLoad {
  std::optional<double> networkBytesPerSecond;
  std::optional<double> cpuPercent;
  std::optional<std::uint64_t> inputIdleMs;  // of the later sample
  std::optional<double> diskBytesPerSecond;
  std::optional<double> soundPeak;  // the later sample's loudest peak of its last second
};
QuietLoad loadBetween(const QuietSample& earlier, const QuietSample& later);

// "850 KB/s", "2,3 MB/s"; "0:05", "1:20", "1:00:00".
std::string networkRateText(double bytesPerSecond);
std::string cpuPercentText(double percent);
std::string durationText(std::uint64_t milliseconds);

// One wait for quiet. Quiet means each chosen measure's average over the last minute does not
// exceed its threshold, sound was heard for no more than kAllowedSoundMs of that minute, and no
// input came since the previous sample: a short burst (an update check of a few seconds, a
// notification sound) hardly moves a minute's figure, whereas a download, an installer's unpacking
// or a film that goes on keeps it above the threshold. The quiet time counts only while the system
// is awake and sampled: a sleep, or a gap in the samples too long to say what happened in it,
// starts the period and the averages afresh, since neither tells whether the machine was quiet.
class QuietWait {
 public:
  static constexpr std::uint64_t kAverageMs = 60000;
  // More time between two samples than the sampling timer explains: the program did not run.
  static constexpr std::uint64_t kMaxSampleGapMs = 30000;
  // More time on the running clock than on the awake clock: the system slept in between.
  static constexpr std::uint64_t kSleepToleranceMs = 5000;

  // settings name at least one measure; first is the reading the wait starts from.
  QuietWait(const QuietSettings& settings, const QuietSample& first);

  // Adds the next reading; true once every chosen measure has been quiet for the whole period.
  bool add(const QuietSample& sample);
  // "Wartet auf Ruhe: Netz 2,3 MB/s, CPU 45 %" or "Ruhig seit 1:20 von 5:00".
  std::string statusText() const;
  std::uint64_t quietMs() const { return quietMs_; }
  const QuietSettings& settings() const { return settings_; }

 private:
  // What happened between two readings; a measure that could not be read is empty.
  struct Interval {
    std::uint64_t ms = 0;
    std::optional<std::uint64_t> networkBytes;
    std::optional<std::uint64_t> cpuBusy;
    std::uint64_t cpuTotal = 0;
    std::optional<std::uint64_t> soundMs;  // heard, or not known
    std::optional<std::uint64_t> diskBytes;
  };
  void restart(const QuietSample& sample);
  std::optional<double> averageNetwork() const;        // bytes per second
  std::optional<double> averageCpu() const;            // percent
  std::optional<std::uint64_t> soundInMinute() const;  // ms heard, or not known
  std::optional<double> averageDisk() const;           // bytes per second
  bool networkQuiet() const;
  bool cpuQuiet() const;
  bool soundQuiet() const;
  bool diskQuiet() const;

  QuietSettings settings_;
  QuietSample last_;
  std::deque<Interval> recent_;  // the last minute of intervals, the newest last
  std::uint64_t recentMs_ = 0;
  std::uint64_t quietMs_ = 0;
  bool inputSinceLast_ = false;
};
