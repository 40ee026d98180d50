#include "program_wait/win/process_table_win.h"

#include <tlhelp32.h>
#include <wtsapi32.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/win/system_library_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"

namespace {

using EnumerateProcessesFn = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, PWTS_PROCESS_INFOW*, DWORD*);
using FreeMemoryFn = VOID(WINAPI*)(PVOID);

// The session of each process the terminal services list. Their documentation: the caller sees
// the processes of other users only when it is an administrator; the user's own are all there,
// those run as administrator included, whereas asking a process for its session
// (ProcessIdToSessionId) needs access to it, which a copy run as administrator refuses. The
// library is loaded from the system folder when processes are first listed, and stays.
struct ListedSession {
  DWORD process;
  std::uint32_t session;
};

// A list searched from the front: a few hundred processes take microseconds, and a hash map
// would add its code to the program for this one use.
std::vector<ListedSession> terminalServicesSessions() {
  static const HMODULE library = loadSystemLibrary(L"wtsapi32.dll");
  static const auto enumerate =
      library ? reinterpret_cast<EnumerateProcessesFn>(
                    reinterpret_cast<void*>(GetProcAddress(library, "WTSEnumerateProcessesW")))
              : nullptr;
  static const auto freeMemory = library ? reinterpret_cast<FreeMemoryFn>(reinterpret_cast<void*>(
                                               GetProcAddress(library, "WTSFreeMemory")))
                                         : nullptr;
  std::vector<ListedSession> sessions;
  if (!enumerate || !freeMemory) return sessions;
  PWTS_PROCESS_INFOW list = nullptr;
  DWORD count = 0;
  if (!enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &list, &count)) return sessions;
  const std::unique_ptr<WTS_PROCESS_INFOW, FreeMemoryFn> owned(list, freeMemory);
  sessions.reserve(count);
  for (DWORD i = 0; i < count; ++i)
    sessions.push_back(ListedSession{list[i].ProcessId, list[i].SessionId});
  return sessions;
}

std::optional<std::uint32_t> sessionOf(DWORD process, const std::vector<ListedSession>& listed) {
  const auto found = std::find_if(listed.begin(), listed.end(), [process](const ListedSession& s) {
    return s.process == process;
  });
  if (found != listed.end()) return found->session;
  DWORD session = 0;
  if (ProcessIdToSessionId(process, &session)) return session;
  return std::nullopt;
}

std::uint64_t creationTimeOf(DWORD process) {
  const UniqueHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  FILETIME created;
  FILETIME exited;
  FILETIME kernel;
  FILETIME user;
  if (!handle || !GetProcessTimes(handle.get(), &created, &exited, &kernel, &user)) return 0;
  return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

std::string nameOf(const wchar_t* exeFile) {
  try {
    return narrow(exeFile);
  } catch (const TextConversionError&) {
    return {};  // never matches a name given, and is not listed
  }
}

}  // namespace

ProcessTable readProcessTable() {
  ProcessTable processes;
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return processes;
  const std::vector<ListedSession> sessions = terminalServicesSessions();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    processes.push_back(ProcessEntry{entry.th32ProcessID, entry.th32ParentProcessID,
                                     creationTimeOf(entry.th32ProcessID), nameOf(entry.szExeFile),
                                     sessionOf(entry.th32ProcessID, sessions)});
  }
  return processes;
}

std::optional<std::uint32_t> ownSession() {
  DWORD session = 0;
  if (ProcessIdToSessionId(GetCurrentProcessId(), &session)) return session;
  return std::nullopt;
}

bool sameFileName(std::string_view a, std::string_view b) {
  try {
    const std::wstring wideA = widen(a);
    const std::wstring wideB = widen(b);
    return CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
  } catch (const TextConversionError&) {
    return false;
  }
}
