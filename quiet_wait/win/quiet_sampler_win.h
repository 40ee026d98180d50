#pragma once
// The machine's load as the wait for quiet reads it: the network adapters' byte counters, the
// processor's times and the time since the last input, each with a cheap call of this process;
// the sound's meters and the disks' counter while readings ask for them.
#include <windows.h>

#include "quiet_wait/network_readings.h"
#include "quiet_wait/quiet_wait.h"
#include "quiet_wait/win/audio_meter_win.h"
#include "quiet_wait/win/disk_counter_win.h"

struct QuietSystemCalls;  // quiet_wait/win/quiet_system_calls_win.h

class SystemQuietSampler final : public QuietSampler {
 public:
  SystemQuietSampler();  // with the system's own calls
  explicit SystemQuietSampler(const QuietSystemCalls& calls) : calls_(&calls) {}
  QuietSample sample(const QuietSettings& chosen) override;
  void startOver() override { network_.forget(); }

 private:
  const QuietSystemCalls* calls_;
  NetworkReadings network_;
  SoundWatch sound_;
  DiskCounter disks_;
};
