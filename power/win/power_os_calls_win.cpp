#include "power/win/power_os_calls_win.h"

#include <windows.h>
#include <wtsapi32.h>

#include <algorithm>
#include <cstddef>

#include "common/win/system_library_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

static_assert(VER_PLATFORM_WIN32_NT == kPlatformWin32Nt);
static_assert((TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY) == (kTokenAdjustPrivileges | kTokenQuery));
static_assert(SE_PRIVILEGE_ENABLED == kSePrivilegeEnabled);
static_assert(sizeof(OSVERSIONINFOW) == kVersionRecordSize);
static_assert(ES_CONTINUOUS == kEsContinuous && ES_SYSTEM_REQUIRED == kEsSystemRequired);
static_assert(SHTDN_REASON_MAJOR_OTHER == kShtdnReasonMajorOther &&
              SHTDN_REASON_MINOR_OTHER == kShtdnReasonMinorOther &&
              SHTDN_REASON_FLAG_PLANNED == kShtdnReasonFlagPlanned);
static_assert(EWX_LOGOFF == kEwxLogoff && EWX_REBOOT == kEwxReboot && EWX_FORCE == kEwxForce &&
              EWX_POWEROFF == kEwxPowerOff);
static_assert(SHUTDOWN_FORCE_SELF == kShutdownForceSelf && SHUTDOWN_RESTART == kShutdownRestart &&
              SHUTDOWN_POWEROFF == kShutdownPowerOff);
static_assert(SHUTDOWN_FORCE_OTHERS == kShutdownForceOthers);
static_assert(ERROR_CALL_NOT_IMPLEMENTED == kErrorCallNotImplemented);
static_assert(ERROR_NOT_ALL_ASSIGNED == kErrorNotAllAssigned);
static_assert(WTSActive == static_cast<int>(SessionState::Active) &&
              WTSDisconnected == static_cast<int>(SessionState::Disconnected) &&
              WTSListen == static_cast<int>(SessionState::Listen) &&
              WTSInit == static_cast<int>(SessionState::Init));
// The headers here predate HiberFileType (Windows 10's winnt.h): it is the first byte after
// DiskSpinDown, which these headers count as spare.
constexpr std::size_t kHiberFileTypeOffset = 22;
static_assert(offsetof(SYSTEM_POWER_CAPABILITIES, DiskSpinDown) + 1 == kHiberFileTypeOffset &&
              offsetof(SYSTEM_POWER_CAPABILITIES, spare3) == kHiberFileTypeOffset);
// Nor do they have AoAc (Windows 8's winnt.h), the byte right before DiskSpinDown after
// FastSystemS4, Hiberboot and WakeAlarmPresent, which these headers count as spare2: Microsoft's
// documentation of the structure lists the members in that order, each a one-byte BOOLEAN.
constexpr std::size_t kAoAcOffset = 20;
static_assert(offsetof(SYSTEM_POWER_CAPABILITIES, FastSystemS4) + 3 == kAoAcOffset &&
              offsetof(SYSTEM_POWER_CAPABILITIES, spare2) + 2 == kAoAcOffset &&
              offsetof(SYSTEM_POWER_CAPABILITIES, DiskSpinDown) == kAoAcOffset + 1);

namespace {

HANDLE toHandle(TokenHandle token) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(token));
}
HANDLE toHandle(PowerRequestHandle request) {
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(request));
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
using InitiateShutdownFunction = DWORD(WINAPI*)(LPWSTR, LPWSTR, DWORD, DWORD, DWORD);
using LogoffSessionFunction = BOOL(WINAPI*)(HANDLE, DWORD, BOOL);
using GetPwrCapabilitiesFunction = BOOLEAN(WINAPI*)(SYSTEM_POWER_CAPABILITIES*);
using EnumerateSessionsFunction = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, WTS_SESSION_INFOW**, DWORD*);
using QuerySessionFunction = BOOL(WINAPI*)(HANDLE, DWORD, WTS_INFO_CLASS, LPWSTR*, DWORD*);
using FreeMemoryFunction = void(WINAPI*)(void*);

// Memory the terminal services hand out, given back with their WTSFreeMemory.
template <typename T>
class WtsMemory {
 public:
  explicit WtsMemory(FreeMemoryFunction free) : free_(free) {}
  WtsMemory(const WtsMemory&) = delete;
  WtsMemory& operator=(const WtsMemory&) = delete;
  ~WtsMemory() {
    if (memory_) free_(memory_);
  }
  T** receive() { return &memory_; }
  T* get() const { return memory_; }

 private:
  FreeMemoryFunction free_;
  T* memory_ = nullptr;
};
using PowerCreateRequestFunction = HANDLE(WINAPI*)(REASON_CONTEXT*);

// The power request functions of kernel32, present from Windows 7 on; all null on Vista.
struct PowerRequestFunctions {
  PowerCreateRequestFunction create = nullptr;
  PowerRequestFunction set = nullptr;
  PowerRequestFunction clear = nullptr;
};

const PowerRequestFunctions& powerRequestFunctions() {
  static const PowerRequestFunctions functions = [] {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    PowerRequestFunctions found{
        procAs<PowerCreateRequestFunction>(GetProcAddress(kernel, "PowerCreateRequest")),
        procAs<PowerRequestFunction>(GetProcAddress(kernel, "PowerSetRequest")),
        procAs<PowerRequestFunction>(GetProcAddress(kernel, "PowerClearRequest"))};
    if (!found.create || !found.set || !found.clear) return PowerRequestFunctions{};
    return found;
  }();
  return functions;
}

VersionAnswer queryVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = kVersionRecordSize;
  if (!GetVersionExW(&info)) return {};
  return {true, info.dwPlatformId};
}

}  // namespace

DWORD callForSystemRequired(PowerRequestFunction function, PowerRequestHandle request) {
  if (!function) return ERROR_PROC_NOT_FOUND;
  return function(toHandle(request), PowerRequestSystemRequired) ? ERROR_SUCCESS : GetLastError();
}

bool WinPowerOsCalls::record(bool succeeded) {
  lastError_ = succeeded ? 0 : GetLastError();
  return succeeded;
}

std::string WinPowerOsCalls::systemMessage(std::uint32_t code) { return ::systemMessage(code); }

std::uint32_t WinPowerOsCalls::platformId() {
  static const std::uint32_t id = [] {
    const VersionAnswer version = queryVersion();
    return version.succeeded ? version.platformId : 0;
  }();
  lastError_ = 0;
  return id;
}

VersionAnswer WinPowerOsCalls::getVersionEx() {
  const VersionAnswer version = queryVersion();
  record(version.succeeded);
  return version;
}

std::optional<TokenHandle> WinPowerOsCalls::openProcessToken(std::uint32_t desiredAccess) {
  HANDLE token = nullptr;
  if (!record(OpenProcessToken(GetCurrentProcess(), desiredAccess, &token) != FALSE))
    return std::nullopt;
  return TokenHandle{reinterpret_cast<std::uintptr_t>(token)};
}

void WinPowerOsCalls::closeHandle(TokenHandle token) {
  record(CloseHandle(toHandle(token)) != FALSE);
}

std::optional<Luid> WinPowerOsCalls::lookupPrivilegeValue(const wchar_t* name) {
  LUID luid{};
  if (!record(LookupPrivilegeValueW(nullptr, name, &luid) != FALSE)) return std::nullopt;
  return Luid{luid.LowPart, luid.HighPart};
}

bool WinPowerOsCalls::adjustTokenPrivileges(TokenHandle token, bool disableAllPrivileges,
                                            const TokenPrivilege& newState) {
  // TOKEN_PRIVILEGES holds exactly one entry, which is all the routines ever ask for.
  if (newState.privilegeCount != 1) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return false;
  }
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = newState.privilegeCount;
  privileges.Privileges[0].Luid.LowPart = newState.luid.lowPart;
  privileges.Privileges[0].Luid.HighPart = newState.luid.highPart;
  privileges.Privileges[0].Attributes = newState.attributes;
  const BOOL adjusted = AdjustTokenPrivileges(toHandle(token), disableAllPrivileges ? TRUE : FALSE,
                                              &privileges, 0, nullptr, nullptr);
  // Its documentation: the call succeeds also where it could not grant a privilege, and only
  // the last error (ERROR_NOT_ALL_ASSIGNED) says so; it is set on success too.
  lastError_ = GetLastError();
  if (adjusted && lastError_ != ERROR_NOT_ALL_ASSIGNED) lastError_ = 0;
  return adjusted != FALSE;
}

bool WinPowerOsCalls::exitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
  return record(ExitWindowsEx(flags, reason) != FALSE);
}

// advapi32 has InitiateShutdownW from Vista on; looked up so that the program starts where it
// is missing. The program imports advapi32, so the module is always loaded.
std::optional<std::uint32_t> WinPowerOsCalls::initiateShutdown(std::uint32_t flags,
                                                               std::uint32_t reason) {
  static const InitiateShutdownFunction initiate = procAs<InitiateShutdownFunction>(
      GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "InitiateShutdownW"));
  if (!initiate) {
    lastError_ = ERROR_PROC_NOT_FOUND;
    return std::nullopt;
  }
  // No grace period and no message: the countdown and its notice were the warning.
  const DWORD code = initiate(nullptr, nullptr, 0, flags, reason);
  lastError_ = code;
  return code;
}

std::optional<bool> WinPowerOsCalls::logoffSession() {
  UniqueModule library(loadSystemLibrary(L"wtsapi32.dll"));
  if (!record(static_cast<bool>(library))) return std::nullopt;
  FARPROC proc = GetProcAddress(library.get(), "WTSLogoffSession");
  if (!record(proc != nullptr)) return std::nullopt;
  // Not waiting: the call returns at once, and the sign-out closes this program too.
  return record(procAs<LogoffSessionFunction>(proc)(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION,
                                                    FALSE) != FALSE);
}

bool WinPowerOsCalls::lockWorkStation() { return record(::LockWorkStation() != FALSE); }

bool WinPowerOsCalls::setSystemPowerState(bool suspend, bool force) {
  return record(powerState_.setSystemPowerState(suspend ? TRUE : FALSE, force ? TRUE : FALSE) !=
                FALSE);
}

bool WinPowerOsCalls::setSuspendState(bool hibernate, bool force, bool wakeupEventsDisabled) {
  UniqueModule library(loadSystemLibrary(L"PowrProf.dll"));
  if (!record(static_cast<bool>(library))) return false;
  SetSuspendStateFunction setSuspend = powerState_.setSuspendState;
  if (!setSuspend) {
    setSuspend = procAs<SetSuspendStateFunction>(GetProcAddress(library.get(), "SetSuspendState"));
    if (!record(setSuspend != nullptr)) return false;
  }
  // Recorded before the library is freed, which may change the last error.
  return record(setSuspend(hibernate ? TRUE : FALSE, force ? TRUE : FALSE,
                           wakeupEventsDisabled ? TRUE : FALSE) != FALSE);
}

std::optional<std::vector<SessionEntry>> WinPowerOsCalls::enumerateSessions() {
  UniqueModule library(loadSystemLibrary(L"wtsapi32.dll"));
  if (!record(static_cast<bool>(library))) return std::nullopt;
  const auto enumerate =
      procAs<EnumerateSessionsFunction>(GetProcAddress(library.get(), "WTSEnumerateSessionsW"));
  const auto query =
      procAs<QuerySessionFunction>(GetProcAddress(library.get(), "WTSQuerySessionInformationW"));
  const auto freeMemory =
      procAs<FreeMemoryFunction>(GetProcAddress(library.get(), "WTSFreeMemory"));
  if (!record(enumerate && query && freeMemory)) return std::nullopt;
  WtsMemory<WTS_SESSION_INFOW> list(freeMemory);
  DWORD count = 0;
  if (!record(enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, list.receive(), &count) != FALSE))
    return std::nullopt;
  std::vector<SessionEntry> sessions;
  for (DWORD i = 0; i < count; ++i) {
    const WTS_SESSION_INFOW& info = list.get()[i];
    SessionEntry entry{info.SessionId, static_cast<SessionState>(info.State), {}};
    // A session whose user cannot be read is taken as one with a user: the warning is a line
    // too many rather than a lost evening's work.
    WtsMemory<wchar_t> user(freeMemory);
    DWORD bytes = 0;
    if (query(WTS_CURRENT_SERVER_HANDLE, info.SessionId, WTSUserName, user.receive(), &bytes)) {
      try {
        if (user.get()) entry.userName = narrow(user.get());
      } catch (const TextConversionError&) {
        entry.userName = "?";
      }
    } else {
      entry.userName = "?";
    }
    sessions.push_back(std::move(entry));
  }
  lastError_ = 0;
  return sessions;
}

std::optional<std::uint32_t> WinPowerOsCalls::currentSession() {
  DWORD session = 0;
  if (!record(ProcessIdToSessionId(GetCurrentProcessId(), &session) != FALSE)) return std::nullopt;
  return session;
}

std::optional<std::uint32_t> WinPowerOsCalls::consoleSession() {
  // "If there is no session attached to the physical console, (for example, if the physical
  // console session is in the process of being attached or detached), this function returns
  // 0xFFFFFFFF" (Microsoft's documentation of WTSGetActiveConsoleSessionId). It sets no error.
  const DWORD session = WTSGetActiveConsoleSessionId();
  lastError_ = 0;
  if (session == 0xFFFFFFFF) return std::nullopt;
  return session;
}

std::optional<std::uint8_t> WinPowerOsCalls::capabilityByte(std::size_t offset) {
  UniqueModule library(loadSystemLibrary(L"PowrProf.dll"));
  if (!record(static_cast<bool>(library))) return std::nullopt;
  const auto get =
      procAs<GetPwrCapabilitiesFunction>(GetProcAddress(library.get(), "GetPwrCapabilities"));
  if (!record(get != nullptr)) return std::nullopt;
  SYSTEM_POWER_CAPABILITIES capabilities{};
  if (!record(get(&capabilities) != FALSE)) return std::nullopt;
  return reinterpret_cast<const std::uint8_t*>(&capabilities)[offset];
}

std::optional<std::uint8_t> WinPowerOsCalls::hiberFileType() {
  return capabilityByte(kHiberFileTypeOffset);
}

std::optional<bool> WinPowerOsCalls::modernStandby() {
  const std::optional<std::uint8_t> aoAc = capabilityByte(kAoAcOffset);
  if (!aoAc) return std::nullopt;
  return *aoAc != 0;
}

namespace {

// A window of the thread to carry the command out: the first one shown (the main window, not a
// hidden helper window of the system's), else the first of all.
BOOL CALLBACK takeShownWindow(HWND window, LPARAM found) noexcept {
  HWND& chosen = *reinterpret_cast<HWND*>(found);
  if (!chosen) chosen = window;
  if (!IsWindowVisible(window)) return TRUE;
  chosen = window;
  return FALSE;
}

}  // namespace

bool WinPowerOsCalls::turnDisplaysOff() {
  // SC_MONITORPOWER with 2: "the display is being shut off" (Microsoft's documentation of
  // WM_SYSCOMMAND). The default window procedure carries it out for a top-level window; it is
  // called here for one of this thread's own (the main window), not sent to every window of the
  // desktop, so that no other program, hung or busy, can hold the timer up or swallow it.
  HWND window = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), takeShownWindow, reinterpret_cast<LPARAM>(&window));
  if (!window) {
    lastError_ = ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  // Its answer says nothing (0 when handled): the displays' state is not reported back.
  powerState_.defaultWindowProcedure(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
  lastError_ = 0;
  return true;
}

void WinPowerOsCalls::setThreadExecutionState(std::uint32_t flags) {
  record(SetThreadExecutionState(static_cast<EXECUTION_STATE>(flags)) != 0);
}

bool WinPowerOsCalls::powerRequestsAvailable() {
  lastError_ = 0;
  return powerRequestFunctions().create != nullptr;
}

// Windows ends a system-required request when the user asks for sleep (power button, closing
// the lid, Sleep in the Start menu): the system sleeps anyway, and the countdown pauses until it
// wakes. On a Modern Standby machine on battery it also ends the request about five minutes
// after the sleep time-out the user set, so that a forgotten countdown cannot drain the battery.
std::optional<PowerRequestHandle> WinPowerOsCalls::createPowerRequest(const std::string& reason) {
  const PowerRequestFunctions& functions = powerRequestFunctions();
  if (!functions.create) {
    lastError_ = ERROR_PROC_NOT_FOUND;
    return std::nullopt;
  }
  auto text = std::make_unique<std::wstring>(widen(reason));
  REASON_CONTEXT context{};
  context.Version = POWER_REQUEST_CONTEXT_VERSION;
  context.Flags = POWER_REQUEST_CONTEXT_SIMPLE_STRING;
  context.Reason.SimpleReasonString = text->data();
  const HANDLE request = functions.create(&context);
  if (!record(request != INVALID_HANDLE_VALUE && request != nullptr)) return std::nullopt;
  const auto handle = reinterpret_cast<std::uintptr_t>(request);
  requestReasons_[handle] = std::move(text);
  return PowerRequestHandle{handle};
}

bool WinPowerOsCalls::setPowerRequest(PowerRequestHandle request) {
  lastError_ = callForSystemRequired(powerRequestFunctions().set, request);
  return lastError_ == ERROR_SUCCESS;
}

bool WinPowerOsCalls::clearPowerRequest(PowerRequestHandle request) {
  lastError_ = callForSystemRequired(powerRequestFunctions().clear, request);
  return lastError_ == ERROR_SUCCESS;
}

void WinPowerOsCalls::closePowerRequest(PowerRequestHandle request) {
  record(CloseHandle(toHandle(request)) != FALSE);
  requestReasons_.erase(static_cast<std::uintptr_t>(request));
}

std::optional<ModuleHandle> WinPowerOsCalls::loadLibrary(const wchar_t* name) {
  HMODULE module = loadSystemLibrary(name);
  if (!record(module != nullptr)) return std::nullopt;
  const bool kept = std::any_of(kept_.begin(), kept_.end(),
                                [module](const UniqueModule& k) { return k.get() == module; });
  // A second load of a loaded library only counts one more reference.
  if (!kept) kept_.emplace_back(loadSystemLibrary(name));
  return ModuleHandle{reinterpret_cast<std::uintptr_t>(module)};
}

BooleanProc WinPowerOsCalls::getProcAddress(ModuleHandle module, const char* name) {
  FARPROC proc = GetProcAddress(toModule(module), name);
  if (!record(proc != nullptr)) return {};
  BooleanQuery query = procAs<BooleanQuery>(proc);
  return [query] { return static_cast<std::uint8_t>(query()); };
}

void WinPowerOsCalls::freeLibrary(ModuleHandle module) {
  record(FreeLibrary(toModule(module)) != FALSE);
}
