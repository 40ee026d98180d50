#include "quiet_wait/sound_tally.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/texts.h"

namespace {

// U+2212, the minus sign of a level ("−18 dB"), in UTF-8.
constexpr const char* kMinusSign = "\xE2\x88\x92";

}  // namespace

double peakDecibels(double peak) {
  if (!(peak > 0)) return std::numeric_limits<float>::lowest();
  return 20.0 * std::log10(peak);
}

bool heard(double peak) { return peakDecibels(peak) > kHeardThresholdDb; }

std::optional<double> loudestPeak(const MeterReading& devices) {
  double loudest = 0;
  bool unread = false;
  for (const std::optional<float>& peak : devices) {
    if (peak)
      loudest = std::max<double>(loudest, *peak);
    else
      unread = true;
  }
  if (unread && !heard(loudest)) return std::nullopt;
  return loudest;
}

std::string soundLevelText(double peak) {
  if (!heard(peak)) return text(IDS_SOUND_SILENT);
  const auto decibels = static_cast<long long>(std::lround(-peakDecibels(peak)));
  return formatText(IDS_SOUND_LEVEL,
                    {(decibels == 0 ? "" : kMinusSign) + std::to_string(decibels)});
}

void SoundTally::add(std::uint64_t nowMs, const MeterReading& devices) {
  credit(nowMs, loudestPeak(devices));
}

void SoundTally::addUnreadable(std::uint64_t nowMs) { credit(nowMs, std::nullopt); }

void SoundTally::credit(std::uint64_t nowMs, std::optional<double> loudest) {
  if (lastMs_ && nowMs > *lastMs_) {
    const std::uint64_t ms = std::min(nowMs - *lastMs_, kMaxCreditMs);
    if (!loudest)
      unknownMs_ += ms;
    else if (heard(*loudest))
      heardMs_ += ms;
  }
  if (!lastMs_ || nowMs > *lastMs_) lastMs_ = nowMs;
  recent_.push_back(Peak{nowMs, loudest});
  while (recent_.size() > 1 && nowMs - recent_.front().atMs >= kRecentMs) recent_.pop_front();
}

SoundReading SoundTally::reading() const {
  SoundReading reading;
  reading.heardMs = heardMs_;
  reading.unknownMs = unknownMs_;
  if (!recent_.empty() && recent_.back().loudest) {
    double loudest = 0;
    for (const Peak& peak : recent_)
      if (peak.loudest) loudest = std::max(loudest, *peak.loudest);
    reading.recentPeak = loudest;
  }
  return reading;
}
