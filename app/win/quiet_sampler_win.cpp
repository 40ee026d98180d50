// The interface table's types (MIB_IF_ROW2) are declared only where the IP definitions of
// Winsock 2 come first, and Winsock 2 must precede <windows.h>.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include "app/win/quiet_sampler_win.h"

#include "app/win/tick_timer_win.h"
#include "common/win/system_library_win.h"

namespace {

using GetIfTable2Fn = DWORD(WINAPI*)(PMIB_IF_TABLE2*);
using FreeMibTableFn = VOID(WINAPI*)(PVOID);

struct InterfaceTable {
  GetIfTable2Fn get = nullptr;
  FreeMibTableFn free = nullptr;
};

// Looked up at the first reading, so that a plain countdown never loads the library. The table
// calls exist from Vista on; a system without them reports the network as not measurable.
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

// A network adapter of the machine: one the system marks as hardware. Filter interfaces (the
// layers that packet filters put on top of an adapter) count the same bytes again, the loopback
// interface counts traffic that never leaves the PC, and a tunnel's bytes also pass the adapter
// below it.
bool realAdapter(const MIB_IF_ROW2& row) {
  return row.InterfaceAndOperStatusFlags.HardwareInterface &&
         !row.InterfaceAndOperStatusFlags.FilterInterface &&
         row.Type != IF_TYPE_SOFTWARE_LOOPBACK && row.Type != IF_TYPE_TUNNEL;
}

std::uint64_t fileTimeValue(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

}  // namespace

std::optional<std::uint64_t> networkBytes() {
  const InterfaceTable& table = interfaceTable();
  if (!table.get) return std::nullopt;
  PMIB_IF_TABLE2 rows = nullptr;
  if (table.get(&rows) != NO_ERROR || !rows) return std::nullopt;
  std::uint64_t bytes = 0;
  for (ULONG i = 0; i < rows->NumEntries; ++i)
    if (realAdapter(rows->Table[i])) bytes += rows->Table[i].InOctets + rows->Table[i].OutOctets;
  table.free(rows);
  return bytes;
}

std::optional<ProcessorTimes> processorTimes() {
  // The kernel time includes the idle time, so kernel plus user time is all the processors'
  // time, and the busy share is what is not idle of it.
  FILETIME idle, kernel, user;
  if (!GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
  return ProcessorTimes{fileTimeValue(idle), fileTimeValue(kernel) + fileTimeValue(user)};
}

std::optional<std::uint64_t> inputIdleMilliseconds() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  if (!GetLastInputInfo(&info)) return std::nullopt;
  // Both are 32-bit tick counts that wrap after 49.7 days; the difference in 32 bits is right
  // across a wrap.
  return static_cast<DWORD>(GetTickCount() - info.dwTime);
}

QuietSample SystemQuietSampler::sample() {
  QuietSample sample;
  sample.awakeMs = unbiasedMilliseconds();
  sample.runningMs = GetTickCount64();
  sample.networkBytes = networkBytes();
  sample.processor = processorTimes();
  sample.inputIdleMs = inputIdleMilliseconds();
  return sample;
}
