#pragma once
// The network adapters' byte counters, read cheaply: the system's whole interface table only to
// find the adapters, and between those look-ups each adapter's own row by its LUID. The table
// holds every interface of the machine (filter, loopback and tunnel interfaces, and under Wine
// each row costs the system a read of the host's statistics), whereas the wait needs only the
// few adapters that count.
#include <cstdint>
#include <optional>
#include <vector>

#include "quiet_wait/quiet_wait.h"

// Where the rows come from: the Windows layer asks the system, tests answer made-up rows.
class InterfaceRowSource {
 public:
  virtual ~InterfaceRowSource() = default;
  // Every row of the interface table; empty when the table cannot be read.
  virtual std::optional<std::vector<NetworkInterfaceRow>> table() = 0;
  // One interface's row now; empty when that interface is gone or its row cannot be read.
  virtual std::optional<NetworkInterfaceRow> row(std::uint64_t luid) = 0;
};

class NetworkReadings {
 public:
  // How often the table is read again for adapters that came meanwhile (a USB or Bluetooth
  // adapter, a docking station). A new adapter's bytes count from the reading after it was
  // found, so until then it adds nothing, as before; an adapter that goes away shows at once,
  // as a row that cannot be read.
  static constexpr std::uint64_t kRefreshMs = 30000;

  // The rows of the adapters that count (countsAsAdapter) at nowMs on a clock that runs on
  // through sleep, so that a reading after a sleep looks for adapters afresh; empty when the
  // table, needed now, cannot be read. An adapter that cannot pass packets moves no bytes: its
  // row is read with the table only and kept as it was in between (bytes it moved once it came
  // up count at the next look-up of the table).
  std::optional<std::vector<NetworkInterfaceRow>> read(InterfaceRowSource& source,
                                                       std::uint64_t nowMs);
  // The next reading reads the table (a wait starts).
  void forget() { tableAtMs_.reset(); }

 private:
  std::optional<std::vector<NetworkInterfaceRow>> readTable(InterfaceRowSource& source,
                                                            std::uint64_t nowMs);

  std::vector<NetworkInterfaceRow> adapters_;  // as last read
  std::optional<std::uint64_t> tableAtMs_;     // when the table was last read
};
