#include "quiet_wait/win/quiet_system_calls_win.h"

#include <exception>
#include <memory>

#include "quiet_wait/win/quiet_sampler_win.h"
#include "common/win/system_library_win.h"
#include "common/win/unbiased_clock_win.h"

static_assert(kInterfaceTypeLoopback == IF_TYPE_SOFTWARE_LOOPBACK);
static_assert(kInterfaceTypeTunnel == IF_TYPE_TUNNEL);

namespace {

using GetIfTable2Fn = DWORD(WINAPI*)(PMIB_IF_TABLE2*);
using FreeMibTableFn = VOID(WINAPI*)(PVOID);
using GetIfEntry2Fn = DWORD(WINAPI*)(PMIB_IF_ROW2);

struct InterfaceCalls {
  GetIfTable2Fn table = nullptr;
  FreeMibTableFn free = nullptr;
  GetIfEntry2Fn entry = nullptr;
};

template <typename Function>
Function procedure(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The interface calls exist from Vista on.
const InterfaceCalls& interfaceCalls() {
  static const InterfaceCalls calls = [] {
    InterfaceCalls found;
    const HMODULE library = loadSystemLibrary(L"iphlpapi.dll");  // stays loaded
    if (!library) return found;
    found.table = procedure<GetIfTable2Fn>(library, "GetIfTable2");
    found.free = procedure<FreeMibTableFn>(library, "FreeMibTable");
    found.entry = procedure<GetIfEntry2Fn>(library, "GetIfEntry2");
    if (!found.table || !found.free || !found.entry) found = InterfaceCalls{};
    return found;
  }();
  return calls;
}

DWORD WINAPI systemGetIfTable2(PMIB_IF_TABLE2* rows) {
  const InterfaceCalls& calls = interfaceCalls();
  return calls.table ? calls.table(rows) : ERROR_PROC_NOT_FOUND;
}

// Only ever called for a table that systemGetIfTable2 handed out.
VOID WINAPI systemFreeMibTable(PVOID memory) { interfaceCalls().free(memory); }

DWORD WINAPI systemGetIfEntry2(PMIB_IF_ROW2 row) {
  const InterfaceCalls& calls = interfaceCalls();
  return calls.entry ? calls.entry(row) : ERROR_PROC_NOT_FOUND;
}

std::uint64_t fileTimeValue(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

struct FreeTable {
  FreeMibTableFn free;
  void operator()(PMIB_IF_TABLE2 table) const { free(table); }
};

}  // namespace

const QuietSystemCalls& systemQuietCalls() {
  static const QuietSystemCalls calls{systemGetIfTable2, systemFreeMibTable, systemGetIfEntry2,
                                      GetSystemTimes,    GetLastInputInfo,   GetTickCount,
                                      GetTickCount64};
  return calls;
}

NetworkInterfaceRow interfaceRow(const MIB_IF_ROW2& row) {
  NetworkInterfaceRow plain;
  plain.luid = row.InterfaceLuid.Value;
  plain.received = row.InOctets;
  plain.sent = row.OutOctets;
  plain.hardware = row.InterfaceAndOperStatusFlags.HardwareInterface != 0;
  plain.filter = row.InterfaceAndOperStatusFlags.FilterInterface != 0;
  plain.type = row.Type;
  // Microsoft's IF_OPER_STATUS: these four cannot pass packets (the last two are kinds of
  // down, a dormant interface waits for an event to come up). Testing and unknown may.
  plain.mayPassPackets =
      row.OperStatus != IfOperStatusDown && row.OperStatus != IfOperStatusNotPresent &&
      row.OperStatus != IfOperStatusLowerLayerDown && row.OperStatus != IfOperStatusDormant;
  return plain;
}

std::optional<std::vector<NetworkInterfaceRow>> interfaceRows(const QuietSystemCalls& calls) {
  PMIB_IF_TABLE2 table = nullptr;
  if (calls.getIfTable2(&table) != NO_ERROR || !table) return std::nullopt;
  const std::unique_ptr<MIB_IF_TABLE2, FreeTable> owned(table, FreeTable{calls.freeMibTable});
  try {
    std::vector<NetworkInterfaceRow> rows;
    rows.reserve(table->NumEntries);
    for (ULONG i = 0; i < table->NumEntries; ++i) rows.push_back(interfaceRow(table->Table[i]));
    return rows;
  } catch (const std::exception&) {
    return std::nullopt;  // no memory for the copy: the network cannot be read this time
  }
}

std::optional<NetworkInterfaceRow> interfaceRow(const QuietSystemCalls& calls, std::uint64_t luid) {
  // GetIfEntry2 takes the interface from InterfaceLuid where it is set, and answers
  // ERROR_FILE_NOT_FOUND for a LUID the machine no longer has.
  MIB_IF_ROW2 row{};
  row.InterfaceLuid.Value = luid;
  if (calls.getIfEntry2(&row) != NO_ERROR) return std::nullopt;
  return interfaceRow(row);
}

std::optional<ProcessorTimes> processorTimes(const QuietSystemCalls& calls) {
  FILETIME idle, kernel, user;
  if (!calls.getSystemTimes(&idle, &kernel, &user)) return std::nullopt;
  return processorTimesFrom(fileTimeValue(idle), fileTimeValue(kernel), fileTimeValue(user));
}

std::optional<std::uint64_t> inputIdleMilliseconds(const QuietSystemCalls& calls) {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  if (!calls.getLastInputInfo(&info)) return std::nullopt;
  // The clock is read after the input's time (a tick count, as GetTickCount's): an input the
  // system had recorded by then never lies ahead of it unless its tick came from a program.
  return idleSinceInput(info.dwTime, calls.getTickCount());
}

namespace {

class SystemInterfaceRows final : public InterfaceRowSource {
 public:
  explicit SystemInterfaceRows(const QuietSystemCalls& calls) : calls_(calls) {}
  std::optional<std::vector<NetworkInterfaceRow>> table() override { return interfaceRows(calls_); }
  std::optional<NetworkInterfaceRow> row(std::uint64_t luid) override {
    return interfaceRow(calls_, luid);
  }

 private:
  const QuietSystemCalls& calls_;
};

}  // namespace

SystemQuietSampler::SystemQuietSampler() : calls_(&systemQuietCalls()) {}

QuietSample SystemQuietSampler::sample(const QuietSettings& chosen) {
  QuietSample sample;
  sample.awakeMs = unbiasedMilliseconds();
  sample.runningMs = calls_->getTickCount64();
  if (chosen.networkOn) {
    SystemInterfaceRows rows(*calls_);
    sample.interfaces = network_.read(rows, sample.runningMs);
  }
  if (chosen.cpuOn) sample.processor = processorTimes(*calls_);
  if (chosen.inputOn) sample.inputIdleMs = inputIdleMilliseconds(*calls_);
  if (chosen.soundOn) {
    sound_.want();
    sample.sound = sound_.reading();
  }
  if (chosen.diskOn) {
    disks_.want();
    sample.diskBytes = disks_.read();
  }
  return sample;
}
