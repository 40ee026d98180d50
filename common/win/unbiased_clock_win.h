#pragma once
// A clock of the machine's own time that stands still while the system sleeps: the countdown's
// ticks and the wait for quiet both measure by it.
#include <cstdint>

// Milliseconds of a monotonic clock that does not advance during system sleep.
std::uint64_t unbiasedMilliseconds();
