#pragma once
// The power routines' operating-system calls bound to the Windows API. The power-management
// library's functions and the power requests are looked up at run time, so the program starts
// where they are missing.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/win/unique_resource_win.h"
#include "power/power_os_calls.h"

// PowerSetRequest or PowerClearRequest, as kernel32 exports them.
using PowerRequestFunction = BOOL(WINAPI*)(HANDLE, POWER_REQUEST_TYPE);
// Calls one of them for the system-required request, the one that keeps the system out of idle
// sleep while the display may still turn off: ERROR_SUCCESS, or why not (ERROR_PROC_NOT_FOUND
// where the function is missing).
DWORD callForSystemRequired(PowerRequestFunction function, PowerRequestHandle request);

// SetSystemPowerState of kernel32 and SetSuspendState of PowrProf.dll. Their first arguments
// mean opposite things: TRUE asks the old call for sleep and its successor for hibernation.
using SetSystemPowerStateFunction = BOOL(WINAPI*)(BOOL, BOOL);
using SetSuspendStateFunction = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);

// The default window procedure, which carries out WM_SYSCOMMAND's SC_MONITORPOWER.
using WindowProcedureFunction = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

// The calls that put the system to sleep or into hibernation, or its displays off. Tests hand in
// stand-ins to see what the table passes them, since the real ones would suspend the machine
// running the test or darken its screens.
struct PowerStateFunctions {
  SetSystemPowerStateFunction setSystemPowerState = ::SetSystemPowerState;
  SetSuspendStateFunction setSuspendState = nullptr;  // PowrProf.dll's, looked up when called
  WindowProcedureFunction defaultWindowProcedure = ::DefWindowProcW;
};

class WinPowerOsCalls final : public PowerOsCalls {
 public:
  explicit WinPowerOsCalls(PowerStateFunctions powerState = {}) : powerState_(powerState) {}
  WinPowerOsCalls(const WinPowerOsCalls&) = delete;
  WinPowerOsCalls& operator=(const WinPowerOsCalls&) = delete;

  std::uint32_t lastError() const override { return lastError_; }
  std::string systemMessage(std::uint32_t code) override;
  std::uint32_t platformId() override;
  VersionAnswer getVersionEx() override;
  std::optional<TokenHandle> openProcessToken(std::uint32_t desiredAccess) override;
  void closeHandle(TokenHandle token) override;
  std::optional<Luid> lookupPrivilegeValue(const wchar_t* name) override;
  bool adjustTokenPrivileges(TokenHandle token, bool disableAllPrivileges,
                             const TokenPrivilege& newState) override;
  bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
  std::optional<std::uint32_t> initiateShutdown(std::uint32_t flags, std::uint32_t reason) override;
  std::optional<bool> logoffSession() override;
  bool lockWorkStation() override;
  bool setSystemPowerState(bool suspend, bool force) override;
  bool setSuspendState(bool hibernate, bool force, bool wakeupEventsDisabled) override;
  std::optional<std::vector<SessionEntry>> enumerateSessions() override;
  std::optional<std::uint32_t> currentSession() override;
  std::optional<std::uint32_t> consoleSession() override;
  std::optional<std::uint8_t> hiberFileType() override;
  std::optional<bool> modernStandby() override;
  bool turnDisplaysOff() override;
  void setThreadExecutionState(std::uint32_t flags) override;
  bool powerRequestsAvailable() override;
  std::optional<PowerRequestHandle> createPowerRequest(const std::string& reason) override;
  bool setPowerRequest(PowerRequestHandle request) override;
  bool clearPowerRequest(PowerRequestHandle request) override;
  void closePowerRequest(PowerRequestHandle request) override;
  std::optional<ModuleHandle> loadLibrary(const wchar_t* name) override;
  BooleanProc getProcAddress(ModuleHandle module, const char* name) override;
  void freeLibrary(ModuleHandle module) override;

 private:
  // Takes the system's last error when the call just made failed; answers succeeded.
  bool record(bool succeeded);
  // One byte of the system's power capabilities, at that offset; empty where they cannot be
  // read.
  std::optional<std::uint8_t> capabilityByte(std::size_t offset);

  PowerStateFunctions powerState_;
  std::uint32_t lastError_ = 0;
  // The reason text of each open power request, by the request's handle. The documentation
  // does not say that PowerCreateRequest copies the text, so it lives as long as the request.
  std::map<std::uintptr_t, std::unique_ptr<std::wstring>> requestReasons_;
  // One reference of this object's own to each library loadLibrary handed out: the routines
  // load and free the power library for each query (four times as the window opens, with the
  // hibernation file's kind), and each real load and unload costs the start-up time. Loaded,
  // the library stays as the process would keep it after the first capability query anyway.
  std::vector<UniqueModule> kept_;
};
