#pragma once
// The machine's load as the wait for quiet reads it: network bytes over the real adapters, the
// processor's times and the time since the last input, each with a cheap call of this process.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "app/quiet_wait.h"

class SystemQuietSampler final : public QuietSampler {
 public:
  QuietSample sample() override;
};

// Received plus sent bytes over the machine's real network adapters, loopback and tunnels left
// out; nothing when the interface table cannot be read.
std::optional<std::uint64_t> networkBytes();
// Idle and all processor time of all processors together since the system started.
std::optional<ProcessorTimes> processorTimes();
// Milliseconds since the last mouse or keyboard input in this session.
std::optional<std::uint64_t> inputIdleMilliseconds();
