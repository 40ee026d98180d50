#pragma once
// Whether sound plays: the peak meters of the active playback devices (Core Audio's endpoint
// meters), read four times a second on a timer of their own while the wait for quiet or its
// dialog asks for the sound. What a reading means is quiet_wait/sound_tally.h's.
//
// What the meters cannot see, as Microsoft documents them ("IAudioMeterInformation interface"):
// a stream in exclusive mode passes the audio engine by, and the engine's software meter then
// reads 0.0, so such a stream counts as silence (a device with a meter in hardware still sees
// it); and the level is taken before the endpoint's volume control, so a film with the volume
// muted or turned down still counts as sound.
#include <windows.h>
#include <mmdeviceapi.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "quiet_wait/sound_tally.h"

// Makes a device enumerator: the program asks COM for the system's, tests pass one of their own.
using DeviceEnumeratorSource = HRESULT (*)(IMMDeviceEnumerator** enumerator);
HRESULT systemDeviceEnumerator(IMMDeviceEnumerator** enumerator);

// The meters of the active playback devices. The devices are listed once and again only when
// the system reports a change (a headset connected, an HDMI screen switched off) or a device's
// meter answers that the device is gone: listing and opening meters costs far more than reading
// them.
class AudioMeters {
 public:
  explicit AudioMeters(DeviceEnumeratorSource source = systemDeviceEnumerator);
  AudioMeters(const AudioMeters&) = delete;
  AudioMeters& operator=(const AudioMeters&) = delete;
  ~AudioMeters();

  // Each device's peak now (nothing for a device whose meter cannot be read); nothing at all
  // when Core Audio cannot list the devices.
  std::optional<MeterReading> read();
  // The last listing found no playback device, and the system reports the devices' changes:
  // nothing can play until a report comes.
  bool nothingCanPlay() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reads the meters every kIntervalMs into a tally, from the first call of want until no one has
// called it for kWantedMs. The peak a meter holds covers one period of the audio engine, 10 ms
// by default ("IAudioMeterInformation::GetPeakValue": the peak of the previous device period),
// so a reading is a sample, not a summary: four a second never miss a sound of a quarter second
// or more, and add up a notification of a second to about a second (quiet_wait/sound_tally.h). The
// readings run on this thread's messages, as the wait's other readings do, and cost a call per
// device each. Where nothing can play (no playback device, and the system reports one that
// comes), the timer slows to kNothingCanPlayIntervalMs: each reading is a wake-up of the
// program, and one that can only read silence is not worth four a second; a device that comes is
// listed, and read four times a second again, at the next reading.
class SoundWatch {
 public:
  static constexpr UINT kIntervalMs = 250;
  static constexpr UINT kNothingCanPlayIntervalMs = 2000;
  static constexpr std::uint64_t kWantedMs = 10000;
  using Clock = ULONGLONG(WINAPI*)();

  explicit SoundWatch(DeviceEnumeratorSource source = systemDeviceEnumerator,
                      Clock clock = GetTickCount64);
  SoundWatch(const SoundWatch&) = delete;
  SoundWatch& operator=(const SoundWatch&) = delete;
  ~SoundWatch();

  // Someone reads the sound: the meters start (with a first reading at once) unless they run.
  void want();
  // What was heard since the meters started; nothing when they cannot be read here (no Core
  // Audio, a device without a meter when they started, no timer).
  std::optional<SoundReading> reading() const;
  bool watching() const { return meters_ != nullptr; }
  // How often the timer reads now; 0 while it does not run.
  UINT intervalMs() const { return timer_ ? interval_ : 0; }

  // One reading of the meters, as the timer takes it; stops them once they are no longer
  // wanted.
  void tick();

 private:
  void stop();
  // Sets the timer to the interval that the devices call for (started, or changed).
  bool pace();

  DeviceEnumeratorSource source_;
  Clock clock_;
  std::unique_ptr<AudioMeters> meters_;
  UINT_PTR timer_ = 0;
  UINT interval_ = 0;
  std::uint64_t wantedUntil_ = 0;
  SoundTally tally_;
};
