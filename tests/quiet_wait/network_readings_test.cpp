// Which interface rows a reading asks the system for: the whole table to find the adapters,
// each adapter's own row in between, and the table again where the set may have changed. A
// made-up machine answers and counts what it was asked.
#include "quiet_wait/network_readings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kWired = 0x6000001000000;
constexpr std::uint64_t kWireless = 0x47000001000000;
constexpr std::uint64_t kUsb = 0x6000002000000;
constexpr std::uint64_t kFilter = 0x6000003000000;  // a filter module above the wired adapter
constexpr std::uint64_t kLoopback = 0x18000000000000;

NetworkInterfaceRow adapter(std::uint64_t luid, std::uint32_t type = 6) {
  NetworkInterfaceRow row;
  row.luid = luid;
  row.hardware = true;
  row.type = type;
  return row;
}

// The machine's interfaces by LUID, with what it was asked.
class FakeInterfaces : public InterfaceRowSource {
 public:
  std::map<std::uint64_t, NetworkInterfaceRow> rows;
  bool tableFails = false;
  std::set<std::uint64_t> unreadable;  // rows that fail on their own
  int tables = 0;
  std::vector<std::uint64_t> asked;  // rows asked one by one

  FakeInterfaces() {
    rows[kWired] = adapter(kWired);
    rows[kWireless] = adapter(kWireless, 71);
    NetworkInterfaceRow filter = adapter(kFilter);
    filter.filter = true;
    rows[kFilter] = filter;
    NetworkInterfaceRow loopback;
    loopback.luid = kLoopback;
    loopback.type = kInterfaceTypeLoopback;
    rows[kLoopback] = loopback;
  }
  std::optional<std::vector<NetworkInterfaceRow>> table() override {
    ++tables;
    if (tableFails) return std::nullopt;
    std::vector<NetworkInterfaceRow> all;
    for (const auto& entry : rows) all.push_back(entry.second);
    return all;
  }
  std::optional<NetworkInterfaceRow> row(std::uint64_t luid) override {
    asked.push_back(luid);
    const auto found = rows.find(luid);
    if (found == rows.end() || unreadable.count(luid)) return std::nullopt;
    return found->second;
  }
  // Bytes arriving on one interface.
  void receive(std::uint64_t luid, std::uint64_t bytes) { rows[luid].received += bytes; }
};

std::vector<std::uint64_t> luids(const std::optional<std::vector<NetworkInterfaceRow>>& rows) {
  std::vector<std::uint64_t> found;
  if (rows)
    for (const NetworkInterfaceRow& row : *rows) found.push_back(row.luid);
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::uint64_t> sorted(std::vector<std::uint64_t> values) {
  std::sort(values.begin(), values.end());
  return values;
}

class NetworkReadingsTest : public ::testing::Test {
 protected:
  // Readings every two seconds on the clock that runs through sleep.
  std::optional<std::vector<NetworkInterfaceRow>> next() {
    now_ += 2000;
    return readings_.read(machine_, now_);
  }

  FakeInterfaces machine_;
  NetworkReadings readings_;
  std::uint64_t now_ = 100000;
};

// The first reading takes the table and keeps only the adapters that count; the readings after
// it ask each adapter for its own row, and the table only once its refresh is due.
TEST_F(NetworkReadingsTest, TheTableFindsTheAdaptersAndTheirOwnRowsFollow) {
  EXPECT_EQ(luids(next()), sorted({kWired, kWireless}));
  EXPECT_EQ(machine_.tables, 1);
  EXPECT_TRUE(machine_.asked.empty());

  machine_.receive(kWired, 5000);
  const auto second = next();
  EXPECT_EQ(machine_.tables, 1);
  EXPECT_EQ(sorted(machine_.asked), sorted({kWired, kWireless}));
  ASSERT_EQ(luids(second), sorted({kWired, kWireless}));
  for (const NetworkInterfaceRow& row : *second)
    EXPECT_EQ(row.received, row.luid == kWired ? 5000u : 0u) << row.luid;

  // Up to the refresh the table stays unread; at it, it is read instead of the rows.
  const int readingsBeforeRefresh = static_cast<int>(NetworkReadings::kRefreshMs / 2000) - 2;
  for (int i = 0; i < readingsBeforeRefresh; ++i) next();
  EXPECT_EQ(machine_.tables, 1);
  machine_.asked.clear();
  next();
  EXPECT_EQ(machine_.tables, 2);
  EXPECT_TRUE(machine_.asked.empty());
}

// An adapter that comes while the wait runs is found at the next look-up of the table, and
// counts from the reading after; one that goes away fails its own read, and the same reading
// takes the table instead, without it. The other adapters' counters are read on in both cases.
TEST_F(NetworkReadingsTest, AdaptersThatComeAreFoundAndThoseThatGoAreDropped) {
  next();
  machine_.rows[kUsb] = adapter(kUsb);
  EXPECT_EQ(luids(next()), sorted({kWired, kWireless})) << "not before the refresh";
  now_ += NetworkReadings::kRefreshMs;
  EXPECT_EQ(luids(next()), sorted({kWired, kWireless, kUsb}));
  machine_.asked.clear();
  next();
  EXPECT_EQ(sorted(machine_.asked), sorted({kWired, kWireless, kUsb}));

  const int tables = machine_.tables;
  machine_.rows.erase(kUsb);
  machine_.receive(kWired, 700);
  const auto afterUnplug = next();
  EXPECT_EQ(machine_.tables, tables + 1);
  ASSERT_EQ(luids(afterUnplug), sorted({kWired, kWireless}));
  const auto wired = std::find_if(afterUnplug->begin(), afterUnplug->end(),
                                  [](const NetworkInterfaceRow& r) { return r.luid == kWired; });
  EXPECT_EQ(wired->received, 700u);
}

// A row that cannot be read, or a table that cannot, never leaves stale counters behind: a
// failed row falls back to the table; a failed table makes the network unreadable for this
// reading, and the next reading tries the table again.
TEST_F(NetworkReadingsTest, FailedReadsFallBackToTheTable) {
  const struct {
    const char* name;
    bool rowFails;
    bool tableFails;
    bool readable;
  } cases[] = {
      {"a row fails, the table answers", true, false, true},
      {"a row fails, the table too", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine_ = FakeInterfaces();
    readings_ = NetworkReadings();
    next();
    if (c.rowFails) machine_.unreadable.insert(kWireless);
    machine_.tableFails = c.tableFails;
    const auto reading = next();
    EXPECT_EQ(machine_.tables, 2);
    EXPECT_EQ(reading.has_value(), c.readable);
    machine_.unreadable.clear();
    machine_.tableFails = false;
    EXPECT_EQ(luids(next()), sorted({kWired, kWireless}));
    EXPECT_EQ(machine_.tables, c.readable ? 2 : 3) << "the table again after a failed one";
  }
  machine_ = FakeInterfaces();
  readings_ = NetworkReadings();
  machine_.tableFails = true;
  EXPECT_FALSE(next()) << "the first table";
}

// An adapter that cannot pass packets (a cable pulled, Wi-Fi off) moves no bytes: it is not
// asked between look-ups of the table and keeps its row; once the table shows it up again, it is
// read on its own again, and what it moved meanwhile counts.
TEST_F(NetworkReadingsTest, AnAdapterThatCannotPassPacketsIsReadWithTheTableOnly) {
  machine_.rows[kWireless].mayPassPackets = false;
  machine_.rows[kWireless].received = 40;
  next();
  machine_.asked.clear();
  const auto reading = next();
  EXPECT_EQ(machine_.asked, std::vector<std::uint64_t>{kWired});
  ASSERT_EQ(luids(reading), sorted({kWired, kWireless}));

  machine_.rows[kWireless].mayPassPackets = true;
  machine_.receive(kWireless, 9000);
  now_ += NetworkReadings::kRefreshMs;
  const auto refreshed = next();
  const auto wireless =
      std::find_if(refreshed->begin(), refreshed->end(),
                   [](const NetworkInterfaceRow& r) { return r.luid == kWireless; });
  ASSERT_NE(wireless, refreshed->end());
  EXPECT_EQ(networkBytesBetween(*reading, *refreshed), 9000u);
  machine_.asked.clear();
  next();
  EXPECT_EQ(sorted(machine_.asked), sorted({kWired, kWireless}));

  // Going down between two of its own reads: asked no more until the table.
  machine_.rows[kWireless].mayPassPackets = false;
  next();
  machine_.asked.clear();
  next();
  EXPECT_EQ(machine_.asked, std::vector<std::uint64_t>{kWired});
}

// The table is read again when a wait starts, and when the clock says nothing about the
// table's age: after a sleep (the clock ran on) and when it went back.
TEST_F(NetworkReadingsTest, TheTableIsReadAgainWhereTheSetMayHaveChanged) {
  const struct {
    const char* name;
    void (*when)(NetworkReadings& readings, std::uint64_t& now);
  } cases[] = {
      {"a wait starts", [](NetworkReadings& r, std::uint64_t&) { r.forget(); }},
      {"after an hour asleep", [](NetworkReadings&, std::uint64_t& now) { now += 3600000; }},
      {"the clock went back", [](NetworkReadings&, std::uint64_t& now) { now -= 10000; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine_ = FakeInterfaces();
    readings_ = NetworkReadings();
    next();
    next();
    c.when(readings_, now_);
    next();
    EXPECT_EQ(machine_.tables, 2);
  }
}

// What the readings feed the wait: each adapter's increase by its LUID, so that the rows that
// come one by one and those of the table add up as one table read every time would.
TEST_F(NetworkReadingsTest, TheWaitCountsEveryByteOnceAcrossRowsAndTables) {
  std::optional<std::vector<NetworkInterfaceRow>> previous = next();
  std::uint64_t counted = 0;
  std::uint64_t moved = 0;
  for (int i = 0; i < 40; ++i) {
    const std::uint64_t wired = 1000 + 17 * i;
    const std::uint64_t wireless = 300 * (i % 3);
    machine_.receive(kWired, wired);
    machine_.receive(kWireless, wireless);
    machine_.receive(kFilter, wired);  // the filter sees the same bytes
    machine_.receive(kLoopback, 99);
    moved += wired + wireless;
    const auto now = next();
    ASSERT_TRUE(previous && now);
    counted += networkBytesBetween(*previous, *now);
    previous = now;
  }
  EXPECT_GE(machine_.tables, 3) << "the readings spanned refreshes";
  EXPECT_EQ(counted, moved);
}

}  // namespace
