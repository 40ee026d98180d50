// The system calls behind the wait for quiet, one kind at a time, so that each call's own cost
// shows: wall time per call from QueryPerformanceCounter, and this process's CPU time from
// the scheduler (see threadCpuMs). The benchmark adds the CPU time of the other processes that
// serve the calls (wineserver, the device process under Wine), measured from outside around each
// run.
//   bench_quiet_calls <kind> <count> [pause ms]
// With a pause, each call (or each round of calls to the adapters) follows a pause of that
// length, as the wait's readings follow each other; the pauses are not counted in the wall time.
// kinds: none (the process alone), table (GetIfTable2 and FreeMibTable), entry (GetIfEntry2 for
// each adapter of one table read beforehand, one call per adapter), up (the same for the adapters
// that are up only), count (GetNumberOfInterfaces), times (GetSystemTimes), input
// (GetLastInputInfo), notify (whether NotifyIpInterfaceChange answers with its first call back).
// Prints one line: kind=... calls=... wall_ms_per_call=... cpu_ms_per_call=... [adapters=...]
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

double nowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// This thread's time on the processor. Under Wine the scheduler's own account of the thread
// (/proc/thread-self/schedstat, in nanoseconds) is readable through drive Z: and far finer than
// GetProcessTimes, which counts in clock ticks of 10 ms or more; elsewhere GetThreadTimes.
double threadCpuMs() {
  if (FILE* file = _wfopen(L"Z:\\proc\\thread-self\\schedstat", L"r")) {
    unsigned long long nanoseconds = 0;
    const int read = std::fscanf(file, "%llu", &nanoseconds);
    std::fclose(file);
    if (read == 1) return static_cast<double>(nanoseconds) / 1e6;
  }
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  const auto value = [](const FILETIME& t) {
    return static_cast<double>((ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime);
  };
  return (value(kernel) + value(user)) / 10000.0;
}

using GetIfTable2Fn = DWORD(WINAPI*)(PMIB_IF_TABLE2*);
using FreeMibTableFn = VOID(WINAPI*)(PVOID);
using GetIfEntry2Fn = DWORD(WINAPI*)(PMIB_IF_ROW2);
using NotifyFn = DWORD(WINAPI*)(ADDRESS_FAMILY, PIPINTERFACE_CHANGE_CALLBACK, PVOID, BOOLEAN,
                                HANDLE*);
using CancelFn = DWORD(WINAPI*)(HANDLE);

template <typename Fn>
Fn function(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

volatile LONG gNotified = 0;

VOID CALLBACK interfaceChanged(PVOID, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE) {
  InterlockedIncrement(&gNotified);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_quiet_calls <kind> <count>\n");
    return 2;
  }
  const std::wstring kind = argv[1];
  const int count = std::wcstol(argv[2], nullptr, 10);
  const DWORD pauseMs = argc > 3 ? std::wcstoul(argv[3], nullptr, 10) : 0;
  HMODULE library = LoadLibraryExW(L"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) library = LoadLibraryW(L"iphlpapi.dll");
  const auto getIfTable2 = function<GetIfTable2Fn>(library, "GetIfTable2");
  const auto freeMibTable = function<FreeMibTableFn>(library, "FreeMibTable");
  const auto getIfEntry2 = function<GetIfEntry2Fn>(library, "GetIfEntry2");
  if (!getIfTable2 || !freeMibTable || !getIfEntry2) {
    std::fprintf(stderr, "the interface calls are missing\n");
    return 1;
  }

  // The adapters, as the timer picks them: hardware interfaces that are no filter, loopback or
  // tunnel.
  std::vector<NET_LUID> adapters;
  std::vector<NET_LUID> upAdapters;
  PMIB_IF_TABLE2 table = nullptr;
  if (getIfTable2(&table) == NO_ERROR) {
    for (ULONG i = 0; i < table->NumEntries; ++i) {
      const MIB_IF_ROW2& row = table->Table[i];
      if (!row.InterfaceAndOperStatusFlags.HardwareInterface ||
          row.InterfaceAndOperStatusFlags.FilterInterface ||
          row.Type == IF_TYPE_SOFTWARE_LOOPBACK || row.Type == IF_TYPE_TUNNEL)
        continue;
      adapters.push_back(row.InterfaceLuid);
      if (row.OperStatus == IfOperStatusUp) upAdapters.push_back(row.InterfaceLuid);
    }
    freeMibTable(table);
  }

  if (kind == L"notify") {
    const auto notify = function<NotifyFn>(library, "NotifyIpInterfaceChange");
    const auto cancel = function<CancelFn>(library, "CancelMibChangeNotify2");
    HANDLE handle = nullptr;
    const DWORD result =
        notify ? notify(AF_UNSPEC, interfaceChanged, nullptr, TRUE, &handle) : ERROR_PROC_NOT_FOUND;
    Sleep(1000);
    std::printf("kind=notify result=%lu initial_callbacks=%ld\n", result, gNotified);
    if (result == NO_ERROR && cancel) cancel(handle);
    return 0;
  }

  int calls = 0;
  double wall = 0;
  const double cpu0 = threadCpuMs();
  for (int i = 0; i < count; ++i) {
    if (pauseMs) Sleep(pauseMs);
    const double t0 = nowMs();
    if (kind == L"table") {
      PMIB_IF_TABLE2 rows = nullptr;
      if (getIfTable2(&rows) == NO_ERROR) freeMibTable(rows);
      ++calls;
    } else if (kind == L"entry" || kind == L"up") {
      for (const NET_LUID& luid : kind == L"entry" ? adapters : upAdapters) {
        MIB_IF_ROW2 row{};
        row.InterfaceLuid = luid;
        getIfEntry2(&row);
        ++calls;
      }
    } else if (kind == L"count") {
      DWORD number = 0;
      GetNumberOfInterfaces(&number);
      ++calls;
    } else if (kind == L"times") {
      FILETIME idle, kernel, user;
      GetSystemTimes(&idle, &kernel, &user);
      ++calls;
    } else if (kind == L"input") {
      LASTINPUTINFO info{};
      info.cbSize = sizeof info;
      GetLastInputInfo(&info);
      ++calls;
    } else if (kind == L"none") {
      ++calls;  // a round that only pauses: what the pause itself costs
    } else {
      std::fprintf(stderr, "unknown kind\n");
      return 2;
    }
    wall += nowMs() - t0;
  }
  const double cpu = threadCpuMs() - cpu0;
  const double per = calls ? 1.0 / calls : 0.0;
  std::printf("kind=%ls calls=%d wall_ms_per_call=%.4f cpu_ms_per_call=%.4f adapters=%zu up=%zu\n",
              kind.c_str(), calls, wall * per, cpu * per, adapters.size(), upAdapters.size());
  return 0;
}
