#include "power/power_routines.h"

#include <optional>
#include <utility>

namespace {

// Library names are not case-sensitive on Windows; the two spellings let the recorded calls
// show which routine loaded the library.
constexpr wchar_t kHibernateQueryLibrary[] = L"powrprof.dll";
constexpr wchar_t kCapabilitiesLibrary[] = L"PowrProf.dll";
constexpr char kIsPwrHibernateAllowed[] = "IsPwrHibernateAllowed";
constexpr char kIsPwrSuspendAllowed[] = "IsPwrSuspendAllowed";
constexpr std::uint32_t kNoShutdownReason = 0;

// Owns one handle the table handed out and gives it back through the same table.
template <typename Handle, void (PowerOsCalls::*Release)(Handle)>
class TableOwned {
 public:
  TableOwned(PowerOsCalls& os, Handle handle) : os_(&os), handle_(handle) {}
  TableOwned(const TableOwned&) = delete;
  TableOwned& operator=(const TableOwned&) = delete;
  TableOwned(TableOwned&& other) noexcept
      : os_(other.os_), handle_(std::exchange(other.handle_, std::nullopt)) {}
  TableOwned& operator=(TableOwned&& other) noexcept {
    if (this != &other) {
      reset();
      os_ = other.os_;
      handle_ = std::exchange(other.handle_, std::nullopt);
    }
    return *this;
  }
  ~TableOwned() { reset(); }

  Handle get() const { return *handle_; }

 private:
  void reset() {
    if (handle_) (os_->*Release)(*std::exchange(handle_, std::nullopt));
  }

  PowerOsCalls* os_;
  std::optional<Handle> handle_;
};

using OwnedToken = TableOwned<TokenHandle, &PowerOsCalls::closeHandle>;
using OwnedLibrary = TableOwned<ModuleHandle, &PowerOsCalls::freeLibrary>;

// Enables the shutdown privilege in the own process's token. Answers false at the first step
// that fails. The token is closed again on every path; the privilege stays enabled.
bool enableShutdownPrivilege(PowerOsCalls& os) {
  std::optional<TokenHandle> opened = os.openProcessToken(kTokenAdjustPrivileges | kTokenQuery);
  if (!opened) return false;
  OwnedToken token(os, *opened);
  std::optional<Luid> luid = os.lookupPrivilegeValue(kShutdownPrivilegeName);
  if (!luid) return false;
  const TokenPrivilege request{1, *luid, kSePrivilegeEnabled};
  return os.adjustTokenPrivileges(token.get(), false, request);
}

}  // namespace

bool PowerRoutines::HibernateAvailable() {
  if (os_.platformId() != kPlatformWin32Nt) return false;
  std::optional<ModuleHandle> loaded = os_.loadLibrary(kHibernateQueryLibrary);
  if (!loaded) return false;
  // Freed on every way out, also when the library's function raises.
  OwnedLibrary library(os_, *loaded);
  BooleanProc isAllowed = os_.getProcAddress(library.get(), kIsPwrHibernateAllowed);
  return isAllowed && isAllowed() != 0;
}

bool PowerRoutines::ShutDownWindows(std::uint32_t Flags) {
  // Unlike EnterSleepState, the request goes out even when the privilege could not be enabled:
  // the system decides, and a refusal is only the result.
  if (os_.platformId() == kPlatformWin32Nt) enableShutdownPrivilege(os_);
  return os_.exitWindowsEx(Flags, kNoShutdownReason);
}

void PowerRoutines::QueryPowerCapabilities() {
  // The library stays loaded for the rest of the process: no free on any path.
  std::optional<ModuleHandle> library = os_.loadLibrary(kCapabilitiesLibrary);
  if (!library) return;
  if (BooleanProc isAllowed = os_.getProcAddress(*library, kIsPwrHibernateAllowed)) {
    HibernateAllowed = isAllowed() != 0;
  }
  if (BooleanProc isAllowed = os_.getProcAddress(*library, kIsPwrSuspendAllowed)) {
    SuspendAllowed = isAllowed() != 0;
  }
}

bool PowerRoutines::IsNTPlatform() {
  const VersionAnswer version = os_.getVersionEx();
  return version.succeeded && version.platformId == kPlatformWin32Nt;
}

void PowerRoutines::KeepSystemAwake(bool awake) {
  os_.setThreadExecutionState(awake ? kEsContinuous | kEsSystemRequired : kEsContinuous);
}

void PowerRoutines::EnterSleepState(bool Suspend) {
  QueryPowerCapabilities();
  if (!IsNTPlatform()) return;
  if (!enableShutdownPrivilege(os_)) return;
  if (!Suspend && HibernateAllowed) {
    // Newer systems may refuse hibernation through the old call; their documented successor
    // gets the same request then.
    if (!os_.setSystemPowerState(false, false)) os_.setSuspendState(true, false, false);
  }
  if (Suspend && SuspendAllowed) os_.setSystemPowerState(true, false);
}
