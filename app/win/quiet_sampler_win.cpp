#include "app/win/quiet_system_calls_win.h"

#include <exception>
#include <memory>

#include "app/win/quiet_sampler_win.h"
#include "app/win/tick_timer_win.h"
#include "common/win/system_library_win.h"

static_assert(kInterfaceTypeLoopback == IF_TYPE_SOFTWARE_LOOPBACK);
static_assert(kInterfaceTypeTunnel == IF_TYPE_TUNNEL);

namespace {

using GetIfTable2Fn = DWORD(WINAPI*)(PMIB_IF_TABLE2*);
using FreeMibTableFn = VOID(WINAPI*)(PVOID);

struct InterfaceTable {
  GetIfTable2Fn get = nullptr;
  FreeMibTableFn free = nullptr;
};

// The table calls exist from Vista on.
const InterfaceTable& interfaceTable() {
  static const InterfaceTable table = [] {
    InterfaceTable found;
    const HMODULE library = loadSystemLibrary(L"iphlpapi.dll");  // stays loaded
    if (!library) return found;
    found.get = reinterpret_cast<GetIfTable2Fn>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetIfTable2")));
    found.free = reinterpret_cast<FreeMibTableFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "FreeMibTable")));
    if (!found.get || !found.free) found = InterfaceTable{};
    return found;
  }();
  return table;
}

DWORD WINAPI systemGetIfTable2(PMIB_IF_TABLE2* rows) {
  const InterfaceTable& table = interfaceTable();
  return table.get ? table.get(rows) : ERROR_PROC_NOT_FOUND;
}

// Only ever called for a table that systemGetIfTable2 handed out.
VOID WINAPI systemFreeMibTable(PVOID memory) { interfaceTable().free(memory); }

std::uint64_t fileTimeValue(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

struct FreeTable {
  FreeMibTableFn free;
  void operator()(PMIB_IF_TABLE2 table) const { free(table); }
};

}  // namespace

const QuietSystemCalls& systemQuietCalls() {
  static const QuietSystemCalls calls{systemGetIfTable2, systemFreeMibTable, GetSystemTimes,
                                      GetLastInputInfo,  GetTickCount,       GetTickCount64};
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

SystemQuietSampler::SystemQuietSampler() : calls_(&systemQuietCalls()) {}

void SystemQuietSampler::want(const QuietSettings& settings) {
  if (settings.soundOn) sound_.want();
  if (settings.diskOn) disks_.want();
}

QuietSample SystemQuietSampler::sample() {
  QuietSample sample;
  sample.awakeMs = unbiasedMilliseconds();
  sample.runningMs = calls_->getTickCount64();
  sample.interfaces = interfaceRows(*calls_);
  sample.processor = processorTimes(*calls_);
  sample.inputIdleMs = inputIdleMilliseconds(*calls_);
  sample.sound = sound_.reading();
  sample.diskBytes = disks_.read();
  return sample;
}
