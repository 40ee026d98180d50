#pragma once
// The power routines' operating-system calls bound to the Windows API. The power-management
// library's functions are looked up at run time, so the program starts where they are missing.
#include "power/power_os_calls.h"

class WinPowerOsCalls final : public PowerOsCalls {
 public:
  std::uint32_t platformId() override;
  VersionAnswer getVersionEx() override;
  std::optional<TokenHandle> openProcessToken(std::uint32_t desiredAccess) override;
  void closeHandle(TokenHandle token) override;
  std::optional<Luid> lookupPrivilegeValue(const wchar_t* name) override;
  bool adjustTokenPrivileges(TokenHandle token, bool disableAllPrivileges,
                             const TokenPrivilege& newState) override;
  bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
  bool setSystemPowerState(bool suspend, bool force) override;
  bool setSuspendState(bool hibernate, bool force, bool wakeupEventsDisabled) override;
  void setThreadExecutionState(std::uint32_t flags) override;
  std::optional<ModuleHandle> loadLibrary(const wchar_t* name) override;
  BooleanProc getProcAddress(ModuleHandle module, const char* name) override;
  void freeLibrary(ModuleHandle module) override;
};
