#include "app/win/process_table_win.h"

#include <tlhelp32.h>
#include <wtsapi32.h>

#include <unordered_map>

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
std::unordered_map<DWORD, std::uint32_t> terminalServicesSessions() {
  static const HMODULE library = loadSystemLibrary(L"wtsapi32.dll");
  static const auto enumerate =
      library ? reinterpret_cast<EnumerateProcessesFn>(
                    reinterpret_cast<void*>(GetProcAddress(library, "WTSEnumerateProcessesW")))
              : nullptr;
  static const auto freeMemory = library ? reinterpret_cast<FreeMemoryFn>(reinterpret_cast<void*>(
                                               GetProcAddress(library, "WTSFreeMemory")))
                                         : nullptr;
  std::unordered_map<DWORD, std::uint32_t> sessions;
  if (!enumerate || !freeMemory) return sessions;
  PWTS_PROCESS_INFOW list = nullptr;
  DWORD count = 0;
  if (!enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &list, &count)) return sessions;
  for (DWORD i = 0; i < count; ++i) sessions.emplace(list[i].ProcessId, list[i].SessionId);
  freeMemory(list);
  return sessions;
}

std::optional<std::uint32_t> sessionOf(DWORD process,
                                       const std::unordered_map<DWORD, std::uint32_t>& listed) {
  const auto found = listed.find(process);
  if (found != listed.end()) return found->second;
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
  const std::unordered_map<DWORD, std::uint32_t> sessions = terminalServicesSessions();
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
