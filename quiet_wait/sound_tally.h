#pragma once
// Whether sound plays, from the peak meters of the playback devices read several times a
// second: how long sound was heard in all, and how loud it was lately. The Windows layer reads
// the meters (quiet_wait/win/audio_meter_win.*); what a reading means is decided here.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// Sound above -50 dBFS counts as heard. A film's quiet scene (dialogue, rain, a score in the
// background) stays well above it, at -40 to -20 dBFS; what lies below is dither and the noise
// floor of a stream that plays silence, which is no sound anyone listens to.
constexpr double kHeardThresholdDb = -50.0;

// One reading of the meters: each active playback device's peak (0 .. 1), or nothing where
// that device's meter could not be read. No device at all is silence: nothing can play.
using MeterReading = std::vector<std::optional<float>>;

// The meters as the wait reads them, at one sample: totals since the meters started, so that
// any two samples give what was heard between them.
struct SoundReading {
  std::uint64_t heardMs = 0;  // time with sound above the threshold
  // Time whose sound nobody knows: a device's meter could not be read. It counts as heard,
  // since it may have been.
  std::uint64_t unknownMs = 0;
  // The loudest peak of the last second (0 .. 1); nothing before the first reading, or when the
  // meters could not be read then.
  std::optional<double> recentPeak;
};

// A peak in dBFS: 20 log10(peak); silence (0) as the lowest a float can say.
double peakDecibels(double peak);
bool heard(double peak);

// The loudest device of a reading: 0 without devices, nothing where a device that could have
// been the loudest could not be read (a device that is louder than the threshold is heard
// whatever the unread ones did).
std::optional<double> loudestPeak(const MeterReading& devices);

// "−18 dB" for a peak that is heard, "still" for one that is not.
std::string soundLevelText(double peak);

// Adds up the readings: each stands for the time since the one before, at most kMaxCreditMs
// (a reading that comes late, after the program stood, cannot tell what played meanwhile).
// The sum is an estimate whose error is at most one interval at each start and end of a sound:
// a sound that lasts at least one interval is never missed, and a notification of a second
// counts about a second.
class SoundTally {
 public:
  static constexpr std::uint64_t kMaxCreditMs = 500;
  static constexpr std::uint64_t kRecentMs = 1000;

  // A reading of every device at nowMs (a monotonic clock in milliseconds); the first reading
  // stands for no time.
  void add(std::uint64_t nowMs, const MeterReading& devices);
  // A reading that failed as a whole: the devices could not be listed.
  void addUnreadable(std::uint64_t nowMs);
  SoundReading reading() const;

 private:
  void credit(std::uint64_t nowMs, std::optional<double> loudest);

  std::optional<std::uint64_t> lastMs_;
  std::uint64_t heardMs_ = 0;
  std::uint64_t unknownMs_ = 0;
  struct Peak {
    std::uint64_t atMs;
    std::optional<double> loudest;
  };
  std::deque<Peak> recent_;  // the readings of the last second, the newest last
};
