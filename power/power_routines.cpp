#include "power/power_routines.h"

#include <algorithm>
#include <utility>

#include "common/texts.h"

namespace {

// Library names are not case-sensitive on Windows; the two spellings let the recorded calls
// show which routine loaded the library.
constexpr wchar_t kHibernateQueryLibrary[] = L"powrprof.dll";
constexpr wchar_t kCapabilitiesLibrary[] = L"PowrProf.dll";
constexpr char kIsPwrHibernateAllowed[] = "IsPwrHibernateAllowed";
constexpr char kIsPwrSuspendAllowed[] = "IsPwrSuspendAllowed";

// How a sequence of calls ended: done, or the error code of the call that failed.
struct StepOutcome {
  bool done = true;
  std::uint32_t error = 0;
};

// Enables the shutdown privilege in the own process's token. Stops at the first step that
// fails, with that call's error code taken before the token is closed again (which happens on
// every path; the privilege stays enabled). AdjustTokenPrivileges succeeds without granting a
// privilege the token does not hold, and says so only in its last error: a user without the
// right to shut down has not been granted anything then.
StepOutcome enableShutdownPrivilege(PowerOsCalls& os) {
  std::optional<TokenHandle> opened = os.openProcessToken(kTokenAdjustPrivileges | kTokenQuery);
  if (!opened) return {false, os.lastError()};
  OwnedToken token(os, *opened);
  std::optional<Luid> luid = os.lookupPrivilegeValue(kShutdownPrivilegeName);
  if (!luid) return {false, os.lastError()};
  const TokenPrivilege request{1, *luid, kSePrivilegeEnabled};
  if (!os.adjustTokenPrivileges(token.get(), false, request)) return {false, os.lastError()};
  if (os.lastError() == kErrorNotAllAssigned) return {false, kErrorNotAllAssigned};
  return {};
}

bool lacksShutdownRight(const StepOutcome& privilege) {
  return !privilege.done && privilege.error == kErrorNotAllAssigned;
}

// Whether the session belongs to someone signed in: it has a user, and it is not one the
// system keeps for itself (listening for connections, being set up or taken down).
bool signedIn(const SessionEntry& session) {
  switch (session.state) {
    case SessionState::Listen:
    case SessionState::Reset:
    case SessionState::Down:
    case SessionState::Init:
      return false;
    default:
      return !session.userName.empty();
  }
}

// The InitiateShutdownW request for a power-off or restart. Forced when Flags force: the own
// session's programs, and the sessions of other users signed in, as ExitWindowsEx switches the
// PC off whatever other sessions are open (InitiateShutdownW refuses with
// ERROR_SHUTDOWN_USERS_LOGGED_ON unless asked to force them; the question and the notice have
// told the user). Nothing for other requests (a sign-out), which only ExitWindowsEx makes.
std::optional<std::uint32_t> initiateShutdownFlags(std::uint32_t Flags) {
  std::uint32_t flags = 0;
  if (Flags & kEwxPowerOff) flags |= kShutdownPowerOff;
  if (Flags & kEwxReboot) flags |= kShutdownRestart;
  if (flags == 0) return std::nullopt;
  if (Flags & kEwxForce) flags |= kShutdownForceSelf | kShutdownForceOthers;
  return flags;
}

}  // namespace

SleepWay sleepWay(bool sleepStateAllowed, std::optional<bool> modernStandby) {
  if (sleepStateAllowed) return SleepWay::SleepState;
  if (modernStandby && *modernStandby) return SleepWay::ModernStandby;
  return SleepWay::None;
}

bool PowerRoutines::refuse(std::string reason) {
  refusal_ = std::move(reason);
  return false;
}

std::string PowerRoutines::describeError(std::uint32_t code) {
  // The system's text for 0 says the operation completed successfully.
  return code == 0 ? text(IDS_POWER_REASON_NO_CODE) : os_.systemMessage(code);
}

bool PowerRoutines::fullHibernationFile() {
  // IsPwrHibernateAllowed answers for S4 and a hibernation file being there, whatever its kind;
  // a file reduced to fast start-up (powercfg /h /type reduced) cannot hold a hibernation, and
  // the system's own menu offers none then. Only that kind says no: an older system, or one
  // that cannot tell, has its spare byte or nothing there and keeps the library's answer.
  const std::optional<std::uint8_t> type = os_.hiberFileType();
  return !type || *type != kHiberFileTypeReduced;
}

bool PowerRoutines::HibernateAvailable() {
  if (os_.platformId() != kPlatformWin32Nt) return false;
  bool allowed = false;
  {
    std::optional<ModuleHandle> loaded = os_.loadLibrary(kHibernateQueryLibrary);
    if (!loaded) return false;
    // Freed on every way out, also when the library's function raises.
    OwnedLibrary library(os_, *loaded);
    BooleanProc isAllowed = os_.getProcAddress(library.get(), kIsPwrHibernateAllowed);
    allowed = isAllowed && isAllowed() != 0;
  }
  return allowed && fullHibernationFile();
}

bool PowerRoutines::ShutDownWindows(std::uint32_t Flags) {
  refusal_.clear();
  // Unlike EnterSleepState, the request goes out even when the privilege could not be enabled:
  // the system decides, and its refusal names the reason; where the user lacks the right to
  // shut down, the refusal says that in the program's words.
  StepOutcome privilege;
  if (os_.platformId() == kPlatformWin32Nt) privilege = enableShutdownPrivilege(os_);
  const auto refuseShutdown = [&](std::uint32_t code) {
    return refuse(lacksShutdownRight(privilege) ? text(IDS_POWER_REASON_NO_SHUTDOWN_RIGHT)
                                                : describeError(code));
  };
  // ExitWindowsEx's EWX_FORCE has no effect where terminal services run, which they always do
  // on current Windows: a program with unsaved work could hold the power-off all night.
  // InitiateShutdownW with SHUTDOWN_FORCE_SELF is the documented forced path; ExitWindowsEx
  // serves only where that is missing or not carried out (Wine answers "not implemented").
  if (const std::optional<std::uint32_t> shutdownFlags = initiateShutdownFlags(Flags)) {
    const std::optional<std::uint32_t> code =
        os_.initiateShutdown(*shutdownFlags, kPlannedShutdownReason);
    if (code && *code == 0) return true;
    if (code && *code != kErrorCallNotImplemented) return refuseShutdown(*code);
  }
  if (os_.exitWindowsEx(Flags, kPlannedShutdownReason)) return true;
  return refuseShutdown(os_.lastError());
}

SleepWay PowerRoutines::currentSleepWay() {
  // The library answers for the sleep states S1 to S3, and false on a Modern Standby machine,
  // which has none of them; only then are the power capabilities asked whether it is one.
  return sleepWay(SuspendAllowed, SuspendAllowed ? std::nullopt : os_.modernStandby());
}

bool PowerRoutines::SuspendAvailable() {
  if (os_.platformId() != kPlatformWin32Nt) return false;
  QueryPowerCapabilities();
  return currentSleepWay() != SleepWay::None;
}

bool PowerRoutines::TurnDisplaysOff() {
  refusal_.clear();
  if (os_.turnDisplaysOff()) return true;
  return refuse(describeError(os_.lastError()));
}

bool PowerRoutines::enterModernStandby() {
  // No program can ask a Modern Standby machine for its sleep the way SetSuspendState asks for
  // S3: the system begins standby when the displays go off (the power button, the lid, the
  // Start menu's sleep) and nothing keeps it awake. So the program's own power request goes
  // first, and then the displays. (SetSuspendState would answer ERROR_NOT_SUPPORTED there, or
  // hibernate where hibernation is on: the sleep that becomes a hibernation.) No privilege is
  // needed for either step.
  KeepSystemAwake(false);
  if (os_.turnDisplaysOff()) return true;
  return refuse(describeError(os_.lastError()));
}

bool PowerRoutines::LogOff() {
  refusal_.clear();
  // As for the power-off, EWX_FORCE alone would let the session's programs hold the sign-out
  // up; the terminal-services call signs the session out without asking them. It depends on
  // the Remote Desktop Services service, which may be disabled; wherever it fails, for any
  // reason, ExitWindowsEx with forced closing still signs the user out. Only when both fail is
  // there a refusal, with the reason of the last call that gave one.
  std::uint32_t firstCode = 0;
  if (const std::optional<bool> accepted = os_.logoffSession()) {
    if (*accepted) return true;
    firstCode = os_.lastError();
  }
  if (os_.exitWindowsEx(kEwxLogoff | kEwxForce, kPlannedShutdownReason)) return true;
  const std::uint32_t fallbackCode = os_.lastError();
  return refuse(describeError(fallbackCode != 0 ? fallbackCode : firstCode));
}

bool PowerRoutines::LockWorkStation() {
  refusal_.clear();
  if (os_.lockWorkStation()) return true;
  return refuse(describeError(os_.lastError()));
}

void PowerRoutines::QueryPowerCapabilities() {
  // The library stays loaded for the rest of the process: no free on any path.
  std::optional<ModuleHandle> library = os_.loadLibrary(kCapabilitiesLibrary);
  if (!library) return;
  if (BooleanProc isAllowed = os_.getProcAddress(*library, kIsPwrHibernateAllowed)) {
    HibernateAllowed = isAllowed() != 0 && fullHibernationFile();
  }
  if (BooleanProc isAllowed = os_.getProcAddress(*library, kIsPwrSuspendAllowed)) {
    SuspendAllowed = isAllowed() != 0;
  }
}

bool PowerRoutines::IsNTPlatform() {
  const VersionAnswer version = os_.getVersionEx();
  return version.succeeded && version.platformId == kPlatformWin32Nt;
}

bool PowerRoutines::OtherUsersSignedIn() {
  const std::optional<std::vector<SessionEntry>> sessions = os_.enumerateSessions();
  if (!sessions) return false;  // nothing known: nothing to warn of
  const std::optional<std::uint32_t> own = os_.currentSession();
  for (const SessionEntry& session : *sessions)
    if (signedIn(session) && (!own || session.id != *own)) return true;
  return false;
}

bool PowerRoutines::AnotherUserAtThePc() {
  const std::optional<std::vector<SessionEntry>> sessions = os_.enumerateSessions();
  const std::optional<std::uint32_t> own = os_.currentSession();
  if (!sessions || !own) return false;
  const auto ownEntry =
      std::find_if(sessions->begin(), sessions->end(),
                   [&](const SessionEntry& session) { return session.id == *own; });
  if (ownEntry == sessions->end()) return false;
  // The owner at the PC has been told by the question or the notice who else is signed in,
  // and decides. Locked, the session is still the console's and active.
  const std::optional<std::uint32_t> console = os_.consoleSession();
  if (ownEntry->state == SessionState::Active && console && *console == *own) return false;
  return std::any_of(sessions->begin(), sessions->end(), [&](const SessionEntry& session) {
    return session.id != *own && signedIn(session) && session.state == SessionState::Active;
  });
}

void PowerRoutines::KeepSystemAwake(bool awake) {
  if (awake == awake_) return;
  awake_ = awake;
  if (!awake) {
    if (request_) {
      os_.clearPowerRequest(request_->get());
      request_.reset();  // closes the request
    } else {
      os_.setThreadExecutionState(kEsContinuous);
    }
    return;
  }
  if (os_.powerRequestsAvailable()) {
    std::optional<PowerRequestHandle> created =
        os_.createPowerRequest(text(IDS_POWER_REQUEST_REASON));
    if (created) {
      OwnedPowerRequest request(os_, *created);
      if (os_.setPowerRequest(request.get())) {
        request_.emplace(std::move(request));
        return;
      }
    }
  }
  // Vista has only the thread's execution state, held until it is set again; it also stands in
  // where the system refuses a power request, so that the countdown is not held up by an idle
  // sleep.
  os_.setThreadExecutionState(kEsContinuous | kEsSystemRequired);
}

bool PowerRoutines::EnterSleepState(bool Suspend) {
  refusal_.clear();
  QueryPowerCapabilities();
  if (!IsNTPlatform()) {
    // The version query's own code when it failed; none when it answered another platform.
    const std::uint32_t code = os_.lastError();
    return refuse(code != 0 ? os_.systemMessage(code) : text(IDS_POWER_REASON_NOT_NT));
  }
  if (Suspend && currentSleepWay() == SleepWay::ModernStandby) return enterModernStandby();
  const StepOutcome privilege = enableShutdownPrivilege(os_);
  if (lacksShutdownRight(privilege)) return refuse(text(IDS_POWER_REASON_NO_SHUTDOWN_RIGHT));
  if (!privilege.done)
    return refuse(formatText(IDS_POWER_REASON_NO_PRIVILEGE, {describeError(privilege.error)}));
  if ((!Suspend && HibernateAllowed) || (Suspend && SuspendAllowed)) {
    // Newer systems may refuse through the old call; Microsoft asks programs for Vista and
    // later to use its documented successor, which gets the same request then (its first
    // argument is "hibernate", the old one's "suspend"). Its refusal is the one reported,
    // unless it gave no code.
    if (os_.setSystemPowerState(Suspend, false)) return true;
    const std::uint32_t oldCallError = os_.lastError();
    if (os_.setSuspendState(!Suspend, false, false)) return true;
    const std::uint32_t successorError = os_.lastError();
    return refuse(describeError(successorError != 0 ? successorError : oldCallError));
  }
  // Allowed when the program started, perhaps, but not now (switched off, or hibernation
  // reduced to fast start-up since).
  return refuse(text(Suspend ? IDS_POWER_REASON_SUSPEND_NOT_ALLOWED
                             : IDS_POWER_REASON_HIBERNATE_NOT_ALLOWED));
}
