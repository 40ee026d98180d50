#pragma once
// The system calls behind the readings of the machine's load, as a table: the program passes
// the system's own, tests pass made-up answers through the same reading code.
// The interface table's types (MIB_IF_ROW2) are declared only where the IP definitions of
// Winsock 2 come first, and Winsock 2 must precede <windows.h>.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "quiet_wait/quiet_wait.h"

struct QuietSystemCalls {
  DWORD(WINAPI* getIfTable2)(PMIB_IF_TABLE2* table);
  VOID(WINAPI* freeMibTable)(PVOID memory);
  DWORD(WINAPI* getIfEntry2)(PMIB_IF_ROW2 row);  // the row of row->InterfaceLuid
  BOOL(WINAPI* getSystemTimes)(PFILETIME idle, PFILETIME kernel, PFILETIME user);
  BOOL(WINAPI* getLastInputInfo)(PLASTINPUTINFO info);
  DWORD(WINAPI* getTickCount)();
  ULONGLONG(WINAPI* getTickCount64)();
};

// The system's own calls. The interface table's are looked up at their first use, so that a
// plain countdown never loads the library; where they are missing (before Vista), the
// interfaces cannot be read.
const QuietSystemCalls& systemQuietCalls();

// What the wait reads of one row of the interface table.
NetworkInterfaceRow interfaceRow(const MIB_IF_ROW2& row);

// Every row of the interface table; nothing when it cannot be read.
std::optional<std::vector<NetworkInterfaceRow>> interfaceRows(const QuietSystemCalls& calls);
// The row of one interface by its LUID; nothing when it is gone or cannot be read.
std::optional<NetworkInterfaceRow> interfaceRow(const QuietSystemCalls& calls, std::uint64_t luid);
// Idle and all processor time of all processors together since the system started.
std::optional<ProcessorTimes> processorTimes(const QuietSystemCalls& calls);
// Milliseconds since the last mouse or keyboard input in this session.
std::optional<std::uint64_t> inputIdleMilliseconds(const QuietSystemCalls& calls);
