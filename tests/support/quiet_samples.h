#pragma once
// Small pieces for tests of the wait for quiet: an interface table of one adapter, and the
// thresholds field by field, so that comparisons in tests do not lean on the type's own ==.
#include <cstdint>
#include <tuple>
#include <vector>

#include "quiet_wait/quiet_wait.h"

// The interface table of a machine with one wired adapter that has moved these bytes so far.
inline std::vector<NetworkInterfaceRow> oneAdapter(std::uint64_t received, std::uint64_t sent = 0) {
  NetworkInterfaceRow row;
  row.luid = 0x6000001000000;
  row.received = received;
  row.sent = sent;
  row.hardware = true;
  row.type = 6;  // Ethernet
  return {row};
}

// A reading at the clocks' start in which every measure could be read.
inline QuietSample everyMeasureReadable() {
  QuietSample sample;
  sample.interfaces.emplace();
  sample.processor = ProcessorTimes{};
  sample.inputIdleMs = 0;
  sample.sound = SoundReading{};
  sample.diskBytes = 0;
  return sample;
}

inline auto quietFields(const QuietSettings& s) {
  return std::make_tuple(s.networkOn, s.networkKBps, s.cpuOn, s.cpuPercent, s.inputOn, s.minutes,
                         s.soundOn, s.diskOn, s.diskMBps);
}
