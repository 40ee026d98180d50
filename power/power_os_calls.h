#pragma once
// The operating-system calls the power routines make, as a table over plain types, so that the
// routines build and are tested without Windows. The real table lives in win/.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Opaque handles handed out by the table; only the table knows what they stand for.
enum class TokenHandle : std::uintptr_t {};
enum class ModuleHandle : std::uintptr_t {};
enum class PowerRequestHandle : std::uintptr_t {};

// A locally unique identifier as the system hands it out.
struct Luid {
  std::uint32_t lowPart = 0;
  std::int32_t highPart = 0;
};

// A token-privileges record with exactly one entry.
struct TokenPrivilege {
  std::uint32_t privilegeCount = 0;
  Luid luid;
  std::uint32_t attributes = 0;
};

struct VersionAnswer {
  bool succeeded = false;
  std::uint32_t platformId = 0;
};

// The states of a session as the terminal services name them (WTS_CONNECTSTATE_CLASS, in its
// order).
enum class SessionState {
  Active, Connected, ConnectQuery, Shadow, Disconnected, Idle, Listen, Reset, Down, Init
};

// One session of this PC as the terminal services list it.
struct SessionEntry {
  std::uint32_t id = 0;
  SessionState state = SessionState::Active;
  std::string userName;  // UTF-8; empty for a session nobody is signed in to
};

// A function without arguments that answers a one-byte Boolean (0 false, anything else true).
using BooleanProc = std::function<std::uint8_t()>;

constexpr std::uint32_t kPlatformWin32Nt = 2;           // VER_PLATFORM_WIN32_NT
constexpr std::uint32_t kTokenAdjustPrivileges = 0x20;  // TOKEN_ADJUST_PRIVILEGES
constexpr std::uint32_t kTokenQuery = 0x08;             // TOKEN_QUERY
constexpr std::uint32_t kSePrivilegeEnabled = 2;        // SE_PRIVILEGE_ENABLED
constexpr std::uint32_t kVersionRecordSize = 276;       // sizeof(OSVERSIONINFOW)
constexpr wchar_t kShutdownPrivilegeName[] = L"SeShutdownPrivilege";
constexpr std::uint32_t kEsContinuous = 0x80000000u;      // ES_CONTINUOUS
constexpr std::uint32_t kEsSystemRequired = 0x00000001u;  // ES_SYSTEM_REQUIRED
// The shutdown reason the event log records: "Other (Planned)". 0 would be logged as an
// unplanned shutdown without a title.
constexpr std::uint32_t kShtdnReasonMajorOther = 0x00000000u;   // SHTDN_REASON_MAJOR_OTHER
constexpr std::uint32_t kShtdnReasonMinorOther = 0x00000000u;   // SHTDN_REASON_MINOR_OTHER
constexpr std::uint32_t kShtdnReasonFlagPlanned = 0x80000000u;  // SHTDN_REASON_FLAG_PLANNED
constexpr std::uint32_t kPlannedShutdownReason =
    kShtdnReasonMajorOther | kShtdnReasonMinorOther | kShtdnReasonFlagPlanned;
// What ShutDownWindows is asked for, as ExitWindowsEx takes it.
constexpr std::uint32_t kEwxLogoff = 0x0;    // EWX_LOGOFF
constexpr std::uint32_t kEwxReboot = 0x2;    // EWX_REBOOT
constexpr std::uint32_t kEwxForce = 0x4;     // EWX_FORCE
constexpr std::uint32_t kEwxPowerOff = 0x8;  // EWX_POWEROFF
// The same requests as InitiateShutdownW takes them.
constexpr std::uint32_t kShutdownForceOthers = 0x1;  // SHUTDOWN_FORCE_OTHERS
constexpr std::uint32_t kShutdownForceSelf = 0x2;    // SHUTDOWN_FORCE_SELF
constexpr std::uint32_t kShutdownRestart = 0x4;    // SHUTDOWN_RESTART
constexpr std::uint32_t kShutdownPowerOff = 0x8;   // SHUTDOWN_POWEROFF
// The answer of a function the system has but does not carry out (Wine's InitiateShutdownW).
constexpr std::uint32_t kErrorCallNotImplemented = 120;  // ERROR_CALL_NOT_IMPLEMENTED
// What AdjustTokenPrivileges leaves when it succeeded without granting a privilege the token
// does not hold.
constexpr std::uint32_t kErrorNotAllAssigned = 1300;  // ERROR_NOT_ALL_ASSIGNED
// The hibernation file's kind in the system's power capabilities (Windows 10 and later): a
// reduced file serves fast start-up only, not a hibernation.
constexpr std::uint8_t kHiberFileTypeReduced = 1;  // HIBERFILE_TYPE_REDUCED

class PowerOsCalls {
 public:
  virtual ~PowerOsCalls() = default;

  // The error code the most recent call of this table left: the system's last error, taken
  // right after that call failed and before anything else ran; 0 when it succeeded.
  virtual std::uint32_t lastError() const = 0;
  // The system's own text for an error code (in the user's language), UTF-8.
  virtual std::string systemMessage(std::uint32_t code) = 0;

  // The platform identifier of the running system, read from the version query the first time
  // it is asked for and kept for the life of the process.
  virtual std::uint32_t platformId() = 0;
  // GetVersionExW with a record of kVersionRecordSize bytes.
  virtual VersionAnswer getVersionEx() = 0;

  // OpenProcessToken on the own process; the caller closes the token with closeHandle.
  virtual std::optional<TokenHandle> openProcessToken(std::uint32_t desiredAccess) = 0;
  virtual void closeHandle(TokenHandle token) = 0;
  // LookupPrivilegeValueW on the local system.
  virtual std::optional<Luid> lookupPrivilegeValue(const wchar_t* name) = 0;
  // AdjustTokenPrivileges without asking for the previous state; true when the call succeeded.
  // A call that succeeded leaves kErrorNotAllAssigned in lastError() when the token does not
  // hold the privilege (the system then grants nothing), and 0 otherwise.
  virtual bool adjustTokenPrivileges(TokenHandle token, bool disableAllPrivileges,
                                     const TokenPrivilege& newState) = 0;

  // ExitWindowsEx; true when the system accepted the request.
  virtual bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) = 0;
  // InitiateShutdownW(nullptr, nullptr, 0, flags, reason) of advapi32 (Vista and later), looked
  // up at run time: its answer, which is an error code (0 when the system accepted); empty where
  // the system lacks the function.
  virtual std::optional<std::uint32_t> initiateShutdown(std::uint32_t flags,
                                                        std::uint32_t reason) = 0;
  // WTSLogoffSession(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, FALSE) of the terminal
  // services library, loaded when called: true when the system accepted; empty where the
  // library or the function is missing.
  virtual std::optional<bool> logoffSession() = 0;
  // LockWorkStation; true when the system accepted (the lock comes asynchronously).
  virtual bool lockWorkStation() = 0;
  // SetSystemPowerState; true only after the system was suspended and has woken up again.
  virtual bool setSystemPowerState(bool suspend, bool force) = 0;
  // SetSuspendState of the power-management library, loaded when called; false when the library
  // or the function is missing or the system refused.
  virtual bool setSuspendState(bool hibernate, bool force, bool wakeupEventsDisabled) = 0;

  // The sessions of this PC (WTSEnumerateSessionsW with each one's user name), loaded when
  // called; empty when the system cannot list them.
  virtual std::optional<std::vector<SessionEntry>> enumerateSessions() = 0;
  // The session the program runs in; empty when the system cannot tell.
  virtual std::optional<std::uint32_t> currentSession() = 0;
  // The session at the PC's own screen and keyboard (WTSGetActiveConsoleSessionId); empty
  // while none is (during a switch between sessions).
  virtual std::optional<std::uint32_t> consoleSession() = 0;
  // The kind of hibernation file in the power capabilities (GetPwrCapabilities of the
  // power-management library, loaded when called); empty where the library or the function is
  // missing or the call fails. Systems before Windows 10 have a spare byte there, which is 0.
  virtual std::optional<std::uint8_t> hiberFileType() = 0;
  // Whether this machine's sleep is Modern Standby (S0 low-power idle, AoAc in the power
  // capabilities), read as hiberFileType is; empty where it cannot be read. Systems before
  // Windows 8 have a spare byte there, which is 0.
  virtual std::optional<bool> modernStandby() = 0;
  // Turns the displays off as the system's own command does (WM_SYSCOMMAND with SC_MONITORPOWER
  // and 2, carried out by the default window procedure for a window of the calling thread); the
  // first mouse move or key press turns them on again. True when the command went out.
  virtual bool turnDisplaysOff() = 0;

  // SetThreadExecutionState for the calling thread.
  virtual void setThreadExecutionState(std::uint32_t flags) = 0;

  // Whether the system has power requests (PowerCreateRequest, PowerSetRequest and
  // PowerClearRequest: Windows 7 and later).
  virtual bool powerRequestsAvailable() = 0;
  // PowerCreateRequest with a simple reason string (UTF-8), the text `powercfg /requests` shows;
  // empty when the system refused. The caller closes the request with closePowerRequest.
  virtual std::optional<PowerRequestHandle> createPowerRequest(const std::string& reason) = 0;
  // PowerSetRequest and PowerClearRequest for PowerRequestSystemRequired; true when done.
  virtual bool setPowerRequest(PowerRequestHandle request) = 0;
  virtual bool clearPowerRequest(PowerRequestHandle request) = 0;
  virtual void closePowerRequest(PowerRequestHandle request) = 0;

  // Loads a library of the system folder (never one next to the program); the caller frees the
  // module with freeLibrary (or deliberately keeps it).
  virtual std::optional<ModuleHandle> loadLibrary(const wchar_t* name) = 0;
  // GetProcAddress for a function taking nothing and answering a one-byte Boolean; empty when the
  // module has no such export. Valid only while the module stays loaded.
  virtual BooleanProc getProcAddress(ModuleHandle module, const char* name) = 0;
  virtual void freeLibrary(ModuleHandle module) = 0;
};
