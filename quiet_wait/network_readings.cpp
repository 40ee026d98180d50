#include "quiet_wait/network_readings.h"

std::optional<std::vector<NetworkInterfaceRow>> NetworkReadings::read(InterfaceRowSource& source,
                                                                      std::uint64_t nowMs) {
  // A clock that went back cannot say how old the table is.
  if (!tableAtMs_ || nowMs < *tableAtMs_ || nowMs - *tableAtMs_ >= kRefreshMs)
    return readTable(source, nowMs);
  std::vector<NetworkInterfaceRow> rows = adapters_;
  for (NetworkInterfaceRow& adapter : rows) {
    if (!adapter.mayPassPackets) continue;
    const std::optional<NetworkInterfaceRow> now = source.row(adapter.luid);
    // Gone, or unreadable for a reason of its own: the table says which adapters there are now.
    if (!now || now->luid != adapter.luid) return readTable(source, nowMs);
    adapter = *now;
  }
  adapters_ = rows;
  return rows;
}

std::optional<std::vector<NetworkInterfaceRow>> NetworkReadings::readTable(
    InterfaceRowSource& source, std::uint64_t nowMs) {
  const std::optional<std::vector<NetworkInterfaceRow>> table = source.table();
  if (!table) {
    tableAtMs_.reset();  // tried again at the next reading
    return std::nullopt;
  }
  std::vector<NetworkInterfaceRow> rows;
  for (const NetworkInterfaceRow& row : *table)
    if (countsAsAdapter(row)) rows.push_back(row);
  adapters_ = rows;
  tableAtMs_ = nowMs;
  return rows;
}
