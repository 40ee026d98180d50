#include "power/win/power_os_calls_win.h"

#include <windows.h>

#include "common/win/system_library_win.h"
#include "common/win/unique_resource_win.h"

static_assert(VER_PLATFORM_WIN32_NT == kPlatformWin32Nt);
static_assert((TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY) == (kTokenAdjustPrivileges | kTokenQuery));
static_assert(SE_PRIVILEGE_ENABLED == kSePrivilegeEnabled);
static_assert(sizeof(OSVERSIONINFOW) == kVersionRecordSize);
static_assert(ES_CONTINUOUS == kEsContinuous && ES_SYSTEM_REQUIRED == kEsSystemRequired);

namespace {

HANDLE toHandle(TokenHandle token) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(token));
}
HMODULE toModule(ModuleHandle module) {
  return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(module));
}

// GetProcAddress hands out a generic function pointer; going through a function pointer type
// without parameters keeps the cast free of pointer-to-object conversions.
template <typename Function>
Function procAs(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

using BooleanQuery = BOOLEAN(WINAPI*)();
using SetSuspendStateFunction = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);

VersionAnswer queryVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = kVersionRecordSize;
  if (!GetVersionExW(&info)) return {};
  return {true, info.dwPlatformId};
}

}  // namespace

std::uint32_t WinPowerOsCalls::platformId() {
  static const std::uint32_t id = [] {
    const VersionAnswer version = queryVersion();
    return version.succeeded ? version.platformId : 0;
  }();
  return id;
}

VersionAnswer WinPowerOsCalls::getVersionEx() { return queryVersion(); }

std::optional<TokenHandle> WinPowerOsCalls::openProcessToken(std::uint32_t desiredAccess) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), desiredAccess, &token)) return std::nullopt;
  return TokenHandle{reinterpret_cast<std::uintptr_t>(token)};
}

void WinPowerOsCalls::closeHandle(TokenHandle token) { CloseHandle(toHandle(token)); }

std::optional<Luid> WinPowerOsCalls::lookupPrivilegeValue(const wchar_t* name) {
  LUID luid{};
  if (!LookupPrivilegeValueW(nullptr, name, &luid)) return std::nullopt;
  return Luid{luid.LowPart, luid.HighPart};
}

bool WinPowerOsCalls::adjustTokenPrivileges(TokenHandle token, bool disableAllPrivileges,
                                            const TokenPrivilege& newState) {
  // TOKEN_PRIVILEGES holds exactly one entry, which is all the routines ever ask for.
  if (newState.privilegeCount != 1) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = newState.privilegeCount;
  privileges.Privileges[0].Luid.LowPart = newState.luid.lowPart;
  privileges.Privileges[0].Luid.HighPart = newState.luid.highPart;
  privileges.Privileges[0].Attributes = newState.attributes;
  return AdjustTokenPrivileges(toHandle(token), disableAllPrivileges ? TRUE : FALSE, &privileges, 0,
                               nullptr, nullptr) != FALSE;
}

bool WinPowerOsCalls::exitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
  return ExitWindowsEx(flags, reason) != FALSE;
}

bool WinPowerOsCalls::setSystemPowerState(bool suspend, bool force) {
  return SetSystemPowerState(suspend ? TRUE : FALSE, force ? TRUE : FALSE) != FALSE;
}

bool WinPowerOsCalls::setSuspendState(bool hibernate, bool force, bool wakeupEventsDisabled) {
  UniqueModule library(loadSystemLibrary(L"PowrProf.dll"));
  if (!library) return false;
  FARPROC proc = GetProcAddress(library.get(), "SetSuspendState");
  if (!proc) return false;
  return procAs<SetSuspendStateFunction>(proc)(hibernate ? TRUE : FALSE, force ? TRUE : FALSE,
                                               wakeupEventsDisabled ? TRUE : FALSE) != FALSE;
}

void WinPowerOsCalls::setThreadExecutionState(std::uint32_t flags) {
  SetThreadExecutionState(static_cast<EXECUTION_STATE>(flags));
}

std::optional<ModuleHandle> WinPowerOsCalls::loadLibrary(const wchar_t* name) {
  HMODULE module = loadSystemLibrary(name);
  if (!module) return std::nullopt;
  return ModuleHandle{reinterpret_cast<std::uintptr_t>(module)};
}

BooleanProc WinPowerOsCalls::getProcAddress(ModuleHandle module, const char* name) {
  FARPROC proc = GetProcAddress(toModule(module), name);
  if (!proc) return {};
  BooleanQuery query = procAs<BooleanQuery>(proc);
  return [query] { return static_cast<std::uint8_t>(query()); };
}

void WinPowerOsCalls::freeLibrary(ModuleHandle module) { FreeLibrary(toModule(module)); }
