#include "quiet_wait/quiet_wait.h"

#include <algorithm>
#include <cmath>

#include "common/digits.h"
#include "common/texts.h"

bool QuietSettings::operator==(const QuietSettings& other) const {
  return networkOn == other.networkOn && networkKBps == other.networkKBps && cpuOn == other.cpuOn &&
         cpuPercent == other.cpuPercent && inputOn == other.inputOn && minutes == other.minutes &&
         soundOn == other.soundOn && diskOn == other.diskOn && diskMBps == other.diskMBps;
}

namespace {

bool inRange(std::int32_t value, std::int32_t maximum) {
  return value >= kMinQuietLimit && value <= maximum;
}

// A processor counter that went backwards moved by nothing known.
std::uint64_t increase(std::uint64_t earlier, std::uint64_t later) {
  return later >= earlier ? later - earlier : 0;
}

// A byte counter below its last value started again from zero (the adapter was reset): all it
// holds was counted since, which is at most what moved in the interval.
std::uint64_t bytesSince(std::uint64_t earlier, std::uint64_t later) {
  return later >= earlier ? later - earlier : later;
}

// Half the range of a 32-bit tick count, in milliseconds (24.8 days).
constexpr std::uint32_t kHalfTickRange = std::uint32_t{1} << 31;

constexpr double kBytesPerKB = 1024.0;
constexpr double kBytesPerMB = 1024.0 * 1024.0;

// Sound heard, unknown time included, between two readings of the meters; nothing when either
// sample lacks it, or when the totals went back (the meters started afresh in between, and
// what played meanwhile is not known).
std::optional<std::uint64_t> soundBetween(const std::optional<SoundReading>& earlier,
                                          const std::optional<SoundReading>& later) {
  if (!earlier || !later) return std::nullopt;
  if (later->heardMs < earlier->heardMs || later->unknownMs < earlier->unknownMs)
    return std::nullopt;
  return (later->heardMs - earlier->heardMs) + (later->unknownMs - earlier->unknownMs);
}

// "2,3": one decimal, with the German decimal comma.
std::string oneDecimal(double value) {
  const auto tenths = static_cast<std::int64_t>(std::llround(value * 10));
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

std::string twoDigits(std::uint64_t value) {
  return zeroPadded(static_cast<std::int64_t>(value), 2);
}

}  // namespace

QuietSettings withinRange(QuietSettings settings) {
  const QuietSettings defaults;
  if (!inRange(settings.networkKBps, kMaxNetworkKBps)) settings.networkKBps = defaults.networkKBps;
  if (!inRange(settings.cpuPercent, kMaxCpuPercent)) settings.cpuPercent = defaults.cpuPercent;
  if (!inRange(settings.minutes, kMaxQuietMinutes)) settings.minutes = defaults.minutes;
  if (!inRange(settings.diskMBps, kMaxDiskMBps)) settings.diskMBps = defaults.diskMBps;
  // A file that switches every measure off would leave the dialog with nothing to wait for.
  if (!settings.anyMeasure()) {
    settings.networkOn = defaults.networkOn;
    settings.cpuOn = defaults.cpuOn;
  }
  return settings;
}

QuietSettings everyMeasure() {
  QuietSettings settings;
  settings.networkOn = settings.cpuOn = settings.inputOn = settings.soundOn = settings.diskOn =
      true;
  return settings;
}

ProcessorTimes processorTimesFrom(std::uint64_t idle, std::uint64_t kernel, std::uint64_t user) {
  return ProcessorTimes{idle, kernel + user};
}

// The machine's adapters are the interfaces the system marks as hardware, minus filter
// interfaces (a filter module's view of the adapter below it counts the same bytes again), the
// loopback interface (traffic that never leaves the PC) and tunnels (their bytes also cross the
// adapter below them).
// A virtual switch's adapter for the host ("vEthernet" of Hyper-V, and of WSL) drives no device
// of its own: the host's programs reach the switch through it, and the switch forwards their
// traffic over the physical adapter bound below it, which stays a hardware interface. Its bytes
// are counted there, once. Were the host's adapter marked as hardware all the same, the bytes
// would count twice: the PC looks busier and the wait ends later, never earlier. Leaving
// virtual adapters out by name instead could leave out the one adapter that carries the traffic
// (inside a virtual machine, say), and a PC that counts nothing looks quiet during a download.
bool countsAsAdapter(const NetworkInterfaceRow& row) {
  return row.hardware && !row.filter && row.type != kInterfaceTypeLoopback &&
         row.type != kInterfaceTypeTunnel;
}

std::uint64_t networkBytesBetween(const std::vector<NetworkInterfaceRow>& earlier,
                                  const std::vector<NetworkInterfaceRow>& later) {
  std::uint64_t bytes = 0;
  for (const NetworkInterfaceRow& now : later) {
    if (!countsAsAdapter(now)) continue;
    const auto before =
        std::find_if(earlier.begin(), earlier.end(),
                     [&now](const NetworkInterfaceRow& row) { return row.luid == now.luid; });
    // A new interface's counters hold what it moved before it was seen.
    if (before == earlier.end()) continue;
    bytes += bytesSince(before->received, now.received) + bytesSince(before->sent, now.sent);
  }
  return bytes;
}

std::uint64_t idleSinceInput(std::uint32_t inputTick, std::uint32_t nowTick) {
  // The difference in 32 bits stays right across the tick's wrap after 49.7 days.
  const std::uint32_t idle = nowTick - inputTick;
  // A tick ahead of the clock comes out near 2^32 ms, as if the input lay 49.7 days back. The
  // half of the range next to that is taken for a tick ahead, that is for input now: counting
  // 24.8 days and more without input as input can only make the wait longer.
  return idle >= kHalfTickRange ? 0 : idle;
}

std::string quietMeasureName(QuietMeasure measure) {
  switch (measure) {
    case QuietMeasure::Network:
      return text(IDS_QUIET_NETWORK_NAME);
    case QuietMeasure::Processor:
      return text(IDS_QUIET_CPU_NAME);
    case QuietMeasure::Input:
      return text(IDS_QUIET_INPUT_NAME);
    case QuietMeasure::Sound:
      return text(IDS_QUIET_SOUND_NAME);
    case QuietMeasure::Disk:
      return text(IDS_QUIET_DISK_NAME);
  }
  return {};
}

std::vector<QuietMeasure> unreadableMeasures(const QuietSettings& settings,
                                             const QuietSample& sample) {
  std::vector<QuietMeasure> missing;
  if (settings.networkOn && !sample.interfaces) missing.push_back(QuietMeasure::Network);
  if (settings.cpuOn && !sample.processor) missing.push_back(QuietMeasure::Processor);
  if (settings.inputOn && !sample.inputIdleMs) missing.push_back(QuietMeasure::Input);
  if (settings.soundOn && !sample.sound) missing.push_back(QuietMeasure::Sound);
  if (settings.diskOn && !sample.diskBytes) missing.push_back(QuietMeasure::Disk);
  return missing;
}

QuietLoad loadBetween(const QuietSample& earlier, const QuietSample& later) {
  QuietLoad load;
  load.inputIdleMs = later.inputIdleMs;
  if (later.sound) load.soundPeak = later.sound->recentPeak;
  if (later.awakeMs <= earlier.awakeMs) return load;
  const double seconds = static_cast<double>(later.awakeMs - earlier.awakeMs) / 1000.0;
  if (earlier.interfaces && later.interfaces)
    load.networkBytesPerSecond =
        static_cast<double>(networkBytesBetween(*earlier.interfaces, *later.interfaces)) / seconds;
  if (earlier.diskBytes && later.diskBytes)
    load.diskBytesPerSecond =
        static_cast<double>(increase(*earlier.diskBytes, *later.diskBytes)) / seconds;
  if (earlier.processor && later.processor) {
    const std::uint64_t total = increase(earlier.processor->total, later.processor->total);
    const std::uint64_t idle = increase(earlier.processor->idle, later.processor->idle);
    if (total > 0)
      load.cpuPercent =
          100.0 * static_cast<double>(total - std::min(idle, total)) / static_cast<double>(total);
  }
  return load;
}

std::string networkRateText(double bytesPerSecond) {
  const double kb = bytesPerSecond / kBytesPerKB;
  if (kb < 999.5) return formatText(IDS_QUIET_RATE_KB, {std::to_string(std::llround(kb))});
  return formatText(IDS_QUIET_RATE_MB, {oneDecimal(kb / kBytesPerKB)});
}

std::string cpuPercentText(double percent) {
  return formatText(IDS_QUIET_PERCENT, {std::to_string(std::llround(percent))});
}

std::string durationText(std::uint64_t milliseconds) {
  const std::uint64_t seconds = milliseconds / 1000;
  if (seconds < 3600) return std::to_string(seconds / 60) + ":" + twoDigits(seconds % 60);
  return std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
         twoDigits(seconds % 60);
}

QuietWait::QuietWait(const QuietSettings& settings, const QuietSample& first)
    : settings_(settings), last_(first) {}

void QuietWait::restart(const QuietSample& sample) {
  last_ = sample;
  recent_.clear();
  recentMs_ = 0;
  quietMs_ = 0;
  inputSinceLast_ = false;
}

bool QuietWait::add(const QuietSample& sample) {
  const bool clockBack = sample.awakeMs < last_.awakeMs || sample.runningMs < last_.runningMs;
  const std::uint64_t awake = clockBack ? 0 : sample.awakeMs - last_.awakeMs;
  const std::uint64_t running = clockBack ? 0 : sample.runningMs - last_.runningMs;
  if (clockBack || awake > kMaxSampleGapMs || running > awake + kSleepToleranceMs) {
    restart(sample);
    return false;
  }
  if (awake == 0) return false;  // no time passed: nothing to learn

  Interval interval;
  interval.ms = awake;
  if (last_.interfaces && sample.interfaces)
    interval.networkBytes = networkBytesBetween(*last_.interfaces, *sample.interfaces);
  if (last_.processor && sample.processor) {
    interval.cpuTotal = increase(last_.processor->total, sample.processor->total);
    const std::uint64_t idle = increase(last_.processor->idle, sample.processor->idle);
    interval.cpuBusy = interval.cpuTotal - std::min(idle, interval.cpuTotal);
  }
  interval.soundMs = soundBetween(last_.sound, sample.sound);
  // The disks' total falls when a disk leaves it (a USB disk is removed): the others' bytes in
  // that interval are not known, and count as none.
  if (last_.diskBytes && sample.diskBytes)
    interval.diskBytes = increase(*last_.diskBytes, *sample.diskBytes);
  recent_.push_back(interval);
  recentMs_ += awake;
  // The oldest interval goes once the others still cover a minute.
  while (recent_.size() > 1 && recentMs_ - recent_.front().ms >= kAverageMs) {
    recentMs_ -= recent_.front().ms;
    recent_.pop_front();
  }
  // Input since the previous reading: the idle time is shorter than the time between them.
  inputSinceLast_ = settings_.inputOn && (!sample.inputIdleMs || *sample.inputIdleMs < awake);
  last_ = sample;

  const bool quiet =
      networkQuiet() && cpuQuiet() && soundQuiet() && diskQuiet() && !inputSinceLast_;
  quietMs_ = quiet ? quietMs_ + awake : 0;
  // The period never reaches back before the last input.
  if (settings_.inputOn && sample.inputIdleMs) quietMs_ = std::min(quietMs_, *sample.inputIdleMs);
  return quietMs_ >= static_cast<std::uint64_t>(settings_.minutes) * 60000;
}

std::optional<double> QuietWait::averageNetwork() const {
  std::uint64_t bytes = 0;
  for (const Interval& interval : recent_) {
    if (!interval.networkBytes) return std::nullopt;
    bytes += *interval.networkBytes;
  }
  if (recentMs_ == 0) return std::nullopt;
  return static_cast<double>(bytes) * 1000.0 / static_cast<double>(recentMs_);
}

std::optional<double> QuietWait::averageCpu() const {
  std::uint64_t busy = 0;
  std::uint64_t total = 0;
  for (const Interval& interval : recent_) {
    if (!interval.cpuBusy) return std::nullopt;
    busy += *interval.cpuBusy;
    total += interval.cpuTotal;
  }
  if (total == 0) return std::nullopt;
  return 100.0 * static_cast<double>(busy) / static_cast<double>(total);
}

std::optional<std::uint64_t> QuietWait::soundInMinute() const {
  std::uint64_t ms = 0;
  for (const Interval& interval : recent_) {
    if (!interval.soundMs) return std::nullopt;
    ms += *interval.soundMs;
  }
  if (recent_.empty()) return std::nullopt;
  return ms;
}

std::optional<double> QuietWait::averageDisk() const {
  std::uint64_t bytes = 0;
  for (const Interval& interval : recent_) {
    if (!interval.diskBytes) return std::nullopt;
    bytes += *interval.diskBytes;
  }
  if (recentMs_ == 0) return std::nullopt;
  return static_cast<double>(bytes) * 1000.0 / static_cast<double>(recentMs_);
}

// A measure that cannot be read is never quiet. A threshold is met by an average that does not
// exceed it, so that "100 %" leaves the processor out even on a machine at full load.
bool QuietWait::networkQuiet() const {
  if (!settings_.networkOn) return true;
  const std::optional<double> average = averageNetwork();
  return average && *average <= settings_.networkKBps * kBytesPerKB;
}

bool QuietWait::cpuQuiet() const {
  if (!settings_.cpuOn) return true;
  const std::optional<double> average = averageCpu();
  return average && *average <= settings_.cpuPercent;
}

// Sound is counted in time, not averaged: a minute of a quiet scene is as much sound as a
// minute of a loud one.
bool QuietWait::soundQuiet() const {
  if (!settings_.soundOn) return true;
  const std::optional<std::uint64_t> ms = soundInMinute();
  return ms && *ms <= kAllowedSoundMs;
}

bool QuietWait::diskQuiet() const {
  if (!settings_.diskOn) return true;
  const std::optional<double> average = averageDisk();
  return average && *average <= settings_.diskMBps * kBytesPerMB;
}

std::string QuietWait::statusText() const {
  const std::string period = durationText(std::uint64_t(settings_.minutes) * 60000);
  if (quietMs_ > 0) return formatText(IDS_QUIET_STATUS_QUIET, {durationText(quietMs_), period});
  if (recent_.empty()) return text(IDS_QUIET_STATUS_STARTING);
  std::string values;
  const auto add = [&values](const std::string& value) {
    values += (values.empty() ? "" : ", ") + value;
  };
  if (settings_.networkOn) {
    const std::optional<double> average = averageNetwork();
    add(average ? formatText(IDS_QUIET_NETWORK_VALUE, {networkRateText(*average)})
                : text(IDS_QUIET_NETWORK_UNREADABLE));
  }
  if (settings_.cpuOn) {
    const std::optional<double> average = averageCpu();
    add(average ? formatText(IDS_QUIET_CPU_VALUE, {cpuPercentText(*average)})
                : text(IDS_QUIET_CPU_UNREADABLE));
  }
  if (settings_.inputOn) {
    add(last_.inputIdleMs ? formatText(IDS_QUIET_INPUT_VALUE, {durationText(*last_.inputIdleMs)})
                          : text(IDS_QUIET_INPUT_UNREADABLE));
  }
  if (settings_.soundOn) {
    const std::optional<std::uint64_t> ms = soundInMinute();
    add(ms ? formatText(IDS_QUIET_SOUND_VALUE, {std::to_string((*ms + 500) / 1000)})
           : text(IDS_QUIET_SOUND_UNREADABLE));
  }
  if (settings_.diskOn) {
    const std::optional<double> average = averageDisk();
    add(average ? formatText(IDS_QUIET_DISK_VALUE, {networkRateText(*average)})
                : text(IDS_QUIET_DISK_UNREADABLE));
  }
  return formatText(IDS_QUIET_STATUS_BUSY, {values});
}
