// The readings of the wait for quiet: through the reading code over made-up answers of the
// system (the arithmetic that a machine's own load can never show wrong), and against the
// system itself (Wine's view of the host): present, and plausible against each other and over
// time.
#include "quiet_wait/win/quiet_system_calls_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "quiet_wait/win/quiet_sampler_win.h"

namespace {

// Keeps one processor busy for a while, so that the processor's times move.
void busyFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  volatile unsigned counter = 0;
  while (std::chrono::steady_clock::now() < end) counter = counter + 1;
}

// What the made-up system answers; each test sets what it needs.
struct FakeSystem {
  std::vector<MIB_IF_ROW2> rows;
  DWORD tableResult = NO_ERROR;
  int tablesOut = 0;  // tables handed out and not freed yet
  int tables = 0;     // calls of each kind
  int entries = 0;
  int times = 0;
  int inputs = 0;
  ULONGLONG idle = 0, kernel = 0, user = 0;
  BOOL timesResult = TRUE;
  DWORD inputTick = 0;
  BOOL inputResult = TRUE;
  ULONGLONG uptime = 0;  // the tick (GetTickCount) is its lower 32 bits
};
FakeSystem fake;

DWORD WINAPI fakeGetIfTable2(PMIB_IF_TABLE2* table) {
  ++fake.tables;
  if (fake.tableResult != NO_ERROR) return fake.tableResult;
  const std::size_t rowsAt = offsetof(MIB_IF_TABLE2, Table);
  auto* memory = static_cast<unsigned char*>(
      std::calloc(1, rowsAt + (fake.rows.size() + 1) * sizeof(MIB_IF_ROW2)));
  if (!memory) return ERROR_NOT_ENOUGH_MEMORY;
  *table = reinterpret_cast<PMIB_IF_TABLE2>(memory);
  (*table)->NumEntries = static_cast<ULONG>(fake.rows.size());
  for (std::size_t i = 0; i < fake.rows.size(); ++i)
    std::memcpy(memory + rowsAt + i * sizeof(MIB_IF_ROW2), &fake.rows[i], sizeof(MIB_IF_ROW2));
  ++fake.tablesOut;
  return NO_ERROR;
}

VOID WINAPI fakeFreeMibTable(PVOID memory) {
  --fake.tablesOut;
  std::free(memory);
}

// As the system answers: the row of the LUID set on input, or ERROR_FILE_NOT_FOUND for a LUID
// the machine does not have.
DWORD WINAPI fakeGetIfEntry2(PMIB_IF_ROW2 row) {
  ++fake.entries;
  for (const MIB_IF_ROW2& known : fake.rows) {
    if (known.InterfaceLuid.Value != row->InterfaceLuid.Value) continue;
    *row = known;
    return NO_ERROR;
  }
  return ERROR_FILE_NOT_FOUND;
}

FILETIME fileTime(ULONGLONG value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

BOOL WINAPI fakeGetSystemTimes(PFILETIME idle, PFILETIME kernel, PFILETIME user) {
  ++fake.times;
  *idle = fileTime(fake.idle);
  *kernel = fileTime(fake.kernel);
  *user = fileTime(fake.user);
  return fake.timesResult;
}

BOOL WINAPI fakeGetLastInputInfo(PLASTINPUTINFO info) {
  ++fake.inputs;
  if (info->cbSize != sizeof(LASTINPUTINFO)) return FALSE;  // as the system answers
  info->dwTime = fake.inputTick;
  return fake.inputResult;
}

DWORD WINAPI fakeGetTickCount() { return static_cast<DWORD>(fake.uptime); }
ULONGLONG WINAPI fakeGetTickCount64() { return fake.uptime; }

const QuietSystemCalls kFakeCalls{fakeGetIfTable2,    fakeFreeMibTable,     fakeGetIfEntry2,
                                  fakeGetSystemTimes, fakeGetLastInputInfo, fakeGetTickCount,
                                  fakeGetTickCount64};

MIB_IF_ROW2 mibRow(ULONG64 luid, IFTYPE type, bool hardware, bool filter, ULONG64 in, ULONG64 out) {
  MIB_IF_ROW2 row{};
  row.InterfaceLuid.Value = luid;
  row.Type = type;
  row.InterfaceAndOperStatusFlags.HardwareInterface = hardware;
  row.InterfaceAndOperStatusFlags.FilterInterface = filter;
  row.InOctets = in;
  row.OutOctets = out;
  return row;
}

auto fields(const NetworkInterfaceRow& r) {
  return std::make_tuple(r.luid, r.received, r.sent, r.hardware, r.filter, r.type);
}

class QuietReadingsWin : public ::testing::Test {
 protected:
  void SetUp() override { fake = FakeSystem(); }
  void TearDown() override { EXPECT_EQ(fake.tablesOut, 0) << "an interface table was not freed"; }
};

TEST_F(QuietReadingsWin, EachRowOfTheInterfaceTableKeepsItsIdentityFlagsAndBothCounters) {
  fake.rows = {mibRow(0x6000001000000, IF_TYPE_ETHERNET_CSMACD, true, false, 1000, 2000),
               mibRow(0x6000002000000, IF_TYPE_ETHERNET_CSMACD, true, true, 1000, 2000),
               mibRow(0x18000000000000, IF_TYPE_SOFTWARE_LOOPBACK, false, false, 30, 40),
               mibRow(0x83000001000000, IF_TYPE_TUNNEL, false, true, 5, 6)};
  const std::optional<std::vector<NetworkInterfaceRow>> rows = interfaceRows(kFakeCalls);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), fake.rows.size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    SCOPED_TRACE(i);
    const MIB_IF_ROW2& mib = fake.rows[i];
    EXPECT_EQ(fields((*rows)[i]),
              std::make_tuple(mib.InterfaceLuid.Value, mib.InOctets, mib.OutOctets,
                              mib.InterfaceAndOperStatusFlags.HardwareInterface != 0,
                              mib.InterfaceAndOperStatusFlags.FilterInterface != 0,
                              static_cast<std::uint32_t>(mib.Type)));
  }

  fake.tableResult = ERROR_NOT_SUPPORTED;
  EXPECT_FALSE(interfaceRows(kFakeCalls));
}

// An upload over the adapter, with a filter interface above it that counts the same bytes: the
// reading counts the upload, once, whether the adapter's row came with the table or on its own.
TEST_F(QuietReadingsWin, AnUploadIsTrafficAndCountsOnce) {
  SystemQuietSampler sampler(kFakeCalls);
  const ULONG64 adapter = 0x6000001000000;
  fake.rows = {mibRow(adapter, IF_TYPE_IEEE80211, true, false, 7000, 2000),
               mibRow(adapter + 1, IF_TYPE_IEEE80211, true, true, 7000, 2000)};
  const QuietSample first = sampler.sample(everyMeasure());
  fake.rows[0].OutOctets = fake.rows[1].OutOctets = 2000 + 50000;
  const QuietSample second = sampler.sample(everyMeasure());
  ASSERT_TRUE(first.interfaces && second.interfaces);
  EXPECT_EQ(fake.tables, 1);
  EXPECT_EQ(fake.entries, 1) << "the adapter alone, not its filter";
  EXPECT_EQ(networkBytesBetween(*first.interfaces, *second.interfaces), 50000u);
}

// The table once, then the adapter by its LUID through GetIfEntry2; an adapter that is gone
// (ERROR_FILE_NOT_FOUND) sends that reading to the table, and a wait that starts reads it too.
TEST_F(QuietReadingsWin, TheTableFindsTheAdaptersAndEachIsReadOnItsOwn) {
  SystemQuietSampler sampler(kFakeCalls);
  QuietSettings network;
  network.cpuOn = false;
  fake.rows = {mibRow(0x6000001000000, IF_TYPE_ETHERNET_CSMACD, true, false, 100, 0),
               mibRow(0x47000001000000, IF_TYPE_IEEE80211, true, false, 0, 0),
               mibRow(0x18000000000000, IF_TYPE_SOFTWARE_LOOPBACK, false, false, 30, 40)};
  sampler.sample(network);
  fake.rows[0].InOctets += 4096;
  const QuietSample second = sampler.sample(network);
  EXPECT_EQ(fake.tables, 1);
  EXPECT_EQ(fake.entries, 2);
  ASSERT_TRUE(second.interfaces);
  ASSERT_EQ(second.interfaces->size(), 2u);
  EXPECT_EQ(second.interfaces->front().received, 4196u);

  fake.rows.erase(fake.rows.begin() + 1);  // the wireless adapter goes
  const QuietSample third = sampler.sample(network);
  EXPECT_EQ(fake.tables, 2);
  ASSERT_TRUE(third.interfaces);
  EXPECT_EQ(third.interfaces->size(), 1u);

  sampler.startOver();
  sampler.sample(network);
  EXPECT_EQ(fake.tables, 3);
}

// Each reading asks the system only for the measures chosen; the clocks always.
TEST_F(QuietReadingsWin, OnlyTheChosenMeasuresAreRead) {
  const struct {
    const char* name;
    bool network, cpu, input;
  } cases[] = {
      {"network", true, false, false},
      {"processor", false, true, false},
      {"input", false, false, true},
      {"all", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake = FakeSystem();
    fake.rows = {mibRow(0x6000001000000, IF_TYPE_ETHERNET_CSMACD, true, false, 1, 1)};
    fake.uptime = 5000;
    SystemQuietSampler sampler(kFakeCalls);
    QuietSettings chosen;
    chosen.networkOn = c.network;
    chosen.cpuOn = c.cpu;
    chosen.inputOn = c.input;
    const QuietSample sample = sampler.sample(chosen);
    EXPECT_EQ(fake.tables + fake.entries > 0, c.network);
    EXPECT_EQ(fake.times > 0, c.cpu);
    EXPECT_EQ(fake.inputs > 0, c.input);
    EXPECT_EQ(sample.interfaces.has_value(), c.network);
    EXPECT_EQ(sample.processor.has_value(), c.cpu);
    EXPECT_EQ(sample.inputIdleMs.has_value(), c.input);
    EXPECT_EQ(sample.runningMs, 5000u);
  }
}

// Whether an interface may pass packets, from its operational status as Microsoft's
// IF_OPER_STATUS describes each: only the states that cannot spare its own read.
TEST_F(QuietReadingsWin, DownNotPresentLowerLayerDownAndDormantPassNoPackets) {
  const struct {
    IF_OPER_STATUS status;
    bool passes;
  } cases[] = {
      {IfOperStatusUp, true},
      {IfOperStatusDown, false},
      {IfOperStatusTesting, true},
      {IfOperStatusUnknown, true},
      {IfOperStatusDormant, false},
      {IfOperStatusNotPresent, false},
      {IfOperStatusLowerLayerDown, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    MIB_IF_ROW2 row = mibRow(0x6000001000000, IF_TYPE_ETHERNET_CSMACD, true, false, 0, 0);
    row.OperStatus = c.status;
    EXPECT_EQ(interfaceRow(row).mayPassPackets, c.passes);
  }
}

// GetSystemTimes' kernel time holds the idle time: 600 of 1000 idle is 40 % busy, whatever the
// real machine does meanwhile.
TEST_F(QuietReadingsWin, TheProcessorsTimesAreKernelPlusUserWithIdleInside) {
  const ULONGLONG base = ULONGLONG{3} << 32;  // beyond 32 bits, as after a few minutes
  fake.idle = base;
  fake.kernel = base + 500;
  fake.user = 250;
  const std::optional<ProcessorTimes> earlier = processorTimes(kFakeCalls);
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->idle, base);
  EXPECT_EQ(earlier->total, base + 750);

  fake.idle += 600;
  fake.kernel += 800;
  fake.user += 200;
  QuietSample before, after;
  before.processor = earlier;
  after.awakeMs = 2000;
  after.processor = processorTimes(kFakeCalls);
  const QuietLoad load = loadBetween(before, after);
  ASSERT_TRUE(load.cpuPercent);
  EXPECT_DOUBLE_EQ(*load.cpuPercent, 40.0);

  fake.timesResult = FALSE;
  EXPECT_FALSE(processorTimes(kFakeCalls));
}

// The input's tick against the clock's tick read after it.
TEST_F(QuietReadingsWin, TheLastInputComesFromItsTickAndTheClockAfterIt) {
  const struct {
    const char* name;
    DWORD inputTick;
    ULONGLONG uptime;
    std::uint64_t idleMs;
  } cases[] = {
      {"input a minute ago", 40000, 100000, 60000},
      {"a tick 5 ms ahead of the clock, sent by a program", 100005, 100000, 0},
      {"across the tick's wrap", 0xFFFFF448, (ULONGLONG{1} << 32) + 1000, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.inputTick = c.inputTick;
    fake.uptime = c.uptime;
    EXPECT_EQ(inputIdleMilliseconds(kFakeCalls), c.idleMs);
  }
  fake.inputResult = FALSE;
  EXPECT_FALSE(inputIdleMilliseconds(kFakeCalls));
}

TEST(QuietSamplerWin, TheSystemsInterfaceTableCanBeRead) {
  const std::optional<std::vector<NetworkInterfaceRow>> rows = interfaceRows(systemQuietCalls());
  ASSERT_TRUE(rows) << "the interface table could not be read";
  EXPECT_FALSE(rows->empty());
  std::set<std::uint64_t> luids;
  for (const NetworkInterfaceRow& row : *rows) luids.insert(row.luid);
  EXPECT_EQ(luids.size(), rows->size()) << "two rows with one LUID";
}

TEST(QuietSamplerWin, ProcessorTimesMoveAndIdleIsPartOfTheWhole) {
  const std::optional<ProcessorTimes> before = processorTimes(systemQuietCalls());
  ASSERT_TRUE(before);
  EXPECT_LE(before->idle, before->total) << before->idle << " of " << before->total;
  busyFor(std::chrono::milliseconds(300));
  const std::optional<ProcessorTimes> after = processorTimes(systemQuietCalls());
  ASSERT_TRUE(after);
  EXPECT_GT(after->total, before->total) << "no processor time passed in 300 ms of work";
  EXPECT_LE(after->idle - before->idle, after->total - before->total)
      << "idle " << before->idle << " -> " << after->idle << ", all " << before->total << " -> "
      << after->total;
}

// Each adapter's own row, as the system answers it between two look-ups of the table: the same
// interface, with counters that never lie behind the table's read before.
TEST(QuietSamplerWin, EachAdaptersOwnRowMatchesTheTable) {
  const std::optional<std::vector<NetworkInterfaceRow>> rows = interfaceRows(systemQuietCalls());
  ASSERT_TRUE(rows);
  int adapters = 0;
  for (const NetworkInterfaceRow& row : *rows) {
    if (!countsAsAdapter(row)) continue;
    ++adapters;
    SCOPED_TRACE(row.luid);
    const std::optional<NetworkInterfaceRow> own = interfaceRow(systemQuietCalls(), row.luid);
    ASSERT_TRUE(own) << "the adapter's own row could not be read";
    EXPECT_EQ(own->luid, row.luid);
    EXPECT_EQ(std::make_tuple(own->hardware, own->filter, own->type),
              std::make_tuple(row.hardware, row.filter, row.type));
    EXPECT_GE(own->received, row.received);
    EXPECT_GE(own->sent, row.sent);
  }
  if (adapters == 0) GTEST_SKIP() << "this machine has no network adapter";
  EXPECT_FALSE(interfaceRow(systemQuietCalls(), 0x7fff000000000000)) << "a LUID nobody has";
}

TEST(QuietSamplerWin, ASampleHoldsEveryMeasureAndBothClocks) {
  SystemQuietSampler sampler;
  const QuietSample first = sampler.sample(everyMeasure());
  // Read after the sample, so that it is the later clock whichever order the sample reads its
  // clocks in.
  const ULONGLONG runningAfter = GetTickCount64();
  EXPECT_TRUE(first.interfaces);
  EXPECT_TRUE(first.processor);
  ASSERT_TRUE(first.inputIdleMs);
  // The last input cannot lie before the system started.
  EXPECT_LE(*first.inputIdleMs, runningAfter);
  EXPECT_LE(first.runningMs, runningAfter);
  // The clock that stands still in sleep never runs ahead of the one that does not.
  EXPECT_LE(first.awakeMs, runningAfter + 1000)
      << "awake " << first.awakeMs << " ms, running " << runningAfter << " ms";
  busyFor(std::chrono::milliseconds(300));
  const QuietSample second = sampler.sample(everyMeasure());
  EXPECT_GE(second.awakeMs - first.awakeMs, 250u);
  EXPECT_GE(second.runningMs - first.runningMs, 250u);
  const QuietLoad load = loadBetween(first, second);
  ASSERT_TRUE(load.cpuPercent);
  EXPECT_GT(*load.cpuPercent, 0.0);
  EXPECT_LE(*load.cpuPercent, 100.0);
  ASSERT_TRUE(load.networkBytesPerSecond);
  EXPECT_GE(*load.networkBytesPerSecond, 0.0);
}

}  // namespace
