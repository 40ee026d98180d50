// The real OS-call table, only with calls that change nothing outside this test process: never
// ExitWindowsEx or a power-state change (under Wine a shutdown ends the whole session).
#include "power/win/power_os_calls_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/win/unique_resource_win.h"
#include "power/power_routines.h"

namespace {

TEST(WinPowerOsCalls, ReportsTheNTPlatform) {
  WinPowerOsCalls os;
  PowerRoutines routines(os);
  EXPECT_TRUE(routines.IsNTPlatform());
  EXPECT_EQ(os.platformId(), kPlatformWin32Nt);
}

// Wine's power-management library allows hibernation (and not suspend); a Windows machine with
// hibernation switched off would answer false here.
TEST(WinPowerOsCalls, FindsHibernationAllowed) {
  WinPowerOsCalls os;
  PowerRoutines routines(os);
  EXPECT_TRUE(routines.HibernateAvailable());
  routines.QueryPowerCapabilities();
  EXPECT_TRUE(routines.HibernateAllowed);
}

// Whether the process token holds the shutdown privilege enabled, read back from the token.
bool shutdownPrivilegeEnabled() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  UniqueFileHandle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) return false;
  LUID shutdown{};
  if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &shutdown)) return false;
  const auto& privileges = *reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
  for (DWORD i = 0; i < privileges.PrivilegeCount; ++i) {
    const LUID_AND_ATTRIBUTES& entry = privileges.Privileges[i];
    if (entry.Luid.LowPart == shutdown.LowPart && entry.Luid.HighPart == shutdown.HighPart)
      return (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  return false;
}

TEST(WinPowerOsCalls, EnablesTheShutdownPrivilegeOfThisProcess) {
  WinPowerOsCalls os;
  const std::optional<TokenHandle> token =
      os.openProcessToken(kTokenAdjustPrivileges | kTokenQuery);
  ASSERT_TRUE(token.has_value());
  const std::optional<Luid> luid = os.lookupPrivilegeValue(kShutdownPrivilegeName);
  ASSERT_TRUE(luid.has_value());
  // Switched off first, so that only the call under test can have switched it on.
  ASSERT_TRUE(os.adjustTokenPrivileges(*token, false, TokenPrivilege{1, *luid, 0}));
  ASSERT_FALSE(shutdownPrivilegeEnabled());
  EXPECT_TRUE(
      os.adjustTokenPrivileges(*token, false, TokenPrivilege{1, *luid, kSePrivilegeEnabled}));
  EXPECT_TRUE(shutdownPrivilegeEnabled());
  os.closeHandle(*token);
}

TEST(WinPowerOsCalls, AnswersNothingForMissingLibrariesAndFunctions) {
  WinPowerOsCalls os;
  EXPECT_FALSE(os.loadLibrary(L"no_such_library_here.dll").has_value());
  const std::optional<ModuleHandle> library = os.loadLibrary(L"powrprof.dll");
  ASSERT_TRUE(library.has_value());
  EXPECT_FALSE(os.getProcAddress(*library, "NoSuchFunction"));
  EXPECT_TRUE(os.getProcAddress(*library, "IsPwrSuspendAllowed"));
  os.freeLibrary(*library);
}

// The sessions of this PC include the program's own; the capabilities are readable, and the
// hibernation file's kind is one the system defines (0 none or not known, 1 reduced, 2 full).
TEST(WinPowerOsCalls, ListsTheSessionsAndReadsThePowerCapabilities) {
  WinPowerOsCalls os;
  const std::optional<std::uint8_t> kind = os.hiberFileType();
  ASSERT_TRUE(kind.has_value()) << "error " << os.lastError();
  EXPECT_LE(*kind, 2);
  const std::optional<std::uint32_t> own = os.currentSession();
  ASSERT_TRUE(own.has_value()) << "error " << os.lastError();
  const std::optional<std::vector<SessionEntry>> sessions = os.enumerateSessions();
  ASSERT_TRUE(sessions.has_value()) << "error " << os.lastError();
  if (sessions->empty()) GTEST_SKIP() << "the system lists no session at all (Wine)";
  bool ownListed = false;
  for (const SessionEntry& session : *sessions) ownListed = ownListed || session.id == *own;
  EXPECT_TRUE(ownListed) << sessions->size() << " sessions, none of them " << *own;
}

// A privilege the token holds is granted without ERROR_NOT_ALL_ASSIGNED; one it lacks (a
// standard user's token has no SeTcbPrivilege) succeeds and says so in the last error.
TEST(WinPowerOsCalls, TellsAPrivilegeTheTokenLacksFromOneItHolds) {
  WinPowerOsCalls os;
  const std::optional<TokenHandle> token =
      os.openProcessToken(kTokenAdjustPrivileges | kTokenQuery);
  ASSERT_TRUE(token.has_value());
  const std::optional<Luid> shutdown = os.lookupPrivilegeValue(kShutdownPrivilegeName);
  ASSERT_TRUE(shutdown.has_value());
  EXPECT_TRUE(
      os.adjustTokenPrivileges(*token, false, TokenPrivilege{1, *shutdown, kSePrivilegeEnabled}));
  EXPECT_EQ(os.lastError(), 0u);
  const std::optional<Luid> tcb = os.lookupPrivilegeValue(L"SeTcbPrivilege");
  ASSERT_TRUE(tcb.has_value());
  const bool adjusted =
      os.adjustTokenPrivileges(*token, false, TokenPrivilege{1, *tcb, kSePrivilegeEnabled});
  if (adjusted && os.lastError() == 0)
    GTEST_SKIP() << "this token holds SeTcbPrivilege (Wine grants every privilege)";
  EXPECT_TRUE(adjusted);
  EXPECT_EQ(os.lastError(), kErrorNotAllAssigned);
  os.closeHandle(*token);
}

// The code of a failed call is the system's, and a call that succeeds leaves none.
TEST(WinPowerOsCalls, KeepsTheErrorCodeOfTheLastCall) {
  WinPowerOsCalls os;
  EXPECT_FALSE(os.lookupPrivilegeValue(L"SeNoSuchPrivilege").has_value());
  EXPECT_EQ(os.lastError(), static_cast<std::uint32_t>(ERROR_NO_SUCH_PRIVILEGE));
  EXPECT_FALSE(os.loadLibrary(L"no_such_library_here.dll").has_value());
  EXPECT_EQ(os.lastError(), static_cast<std::uint32_t>(ERROR_MOD_NOT_FOUND));
  EXPECT_TRUE(os.lookupPrivilegeValue(kShutdownPrivilegeName).has_value());
  EXPECT_EQ(os.lastError(), 0u);
  EXPECT_FALSE(os.systemMessage(ERROR_ACCESS_DENIED).empty());
}

// Power requests exist from Windows 7 on; a request is created with its reason, set, cleared
// and closed. Wine has the functions, but its PowerCreateRequest refuses as not implemented.
TEST(WinPowerOsCalls, CreatesSetsAndClearsAPowerRequest) {
  WinPowerOsCalls os;
  ASSERT_TRUE(os.powerRequestsAvailable());
  const std::optional<PowerRequestHandle> request =
      os.createPowerRequest("Abschalt-Timer: Countdown läuft");
  if (!request && os.lastError() == ERROR_CALL_NOT_IMPLEMENTED)
    GTEST_SKIP() << "the system has no power requests behind the functions (Wine)";
  ASSERT_TRUE(request.has_value()) << "error " << os.lastError();
  EXPECT_TRUE(os.setPowerRequest(*request)) << "error " << os.lastError();
  EXPECT_TRUE(os.clearPowerRequest(*request)) << "error " << os.lastError();
  os.closePowerRequest(*request);
  EXPECT_EQ(os.lastError(), 0u) << "the request's handle did not close";
}

}  // namespace

namespace {

// What a stand-in for PowerSetRequest / PowerClearRequest was called with.
struct PowerRequestCall {
  HANDLE request = nullptr;
  int type = -1;
};
PowerRequestCall lastPowerRequestCall;

BOOL WINAPI acceptingPowerRequest(HANDLE request, POWER_REQUEST_TYPE type) {
  lastPowerRequestCall = {request, static_cast<int>(type)};
  return TRUE;
}

BOOL WINAPI refusingPowerRequest(HANDLE request, POWER_REQUEST_TYPE type) {
  lastPowerRequestCall = {request, static_cast<int>(type)};
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// The request set and cleared is the system-required one: a display-required request would keep
// the screen on all night, and the other types do not hold off idle sleep.
TEST(WinPowerOsCalls, SetsAndClearsTheSystemRequiredRequest) {
  const struct {
    const char* name;
    PowerRequestFunction function;
    DWORD result;
  } cases[] = {
      {"accepted", acceptingPowerRequest, ERROR_SUCCESS},
      {"refused", refusingPowerRequest, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lastPowerRequestCall = {};
    EXPECT_EQ(callForSystemRequired(c.function, PowerRequestHandle{0x1234}), c.result);
    EXPECT_EQ(lastPowerRequestCall.request, reinterpret_cast<HANDLE>(0x1234));
    EXPECT_EQ(lastPowerRequestCall.type, static_cast<int>(PowerRequestSystemRequired));
  }
  EXPECT_EQ(callForSystemRequired(nullptr, PowerRequestHandle{0x1234}),
            static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

}  // namespace

namespace {

// What the stand-ins for SetSystemPowerState and SetSuspendState were called with, and whether
// they accept.
std::vector<std::string> powerStateCalls;
bool powerStateAccepted = true;

BOOL WINAPI standInSetSystemPowerState(BOOL suspend, BOOL force) {
  powerStateCalls.push_back("SetSystemPowerState(" + std::to_string(suspend) + ", " +
                            std::to_string(force) + ")");
  if (powerStateAccepted) return TRUE;
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

BOOLEAN WINAPI standInSetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeupDisabled) {
  powerStateCalls.push_back("SetSuspendState(" + std::to_string(hibernate) + ", " +
                            std::to_string(force) + ", " + std::to_string(wakeupDisabled) + ")");
  if (powerStateAccepted) return TRUE;
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

// "Energie sparen" and "Hibernate" reach the system as what they are, through both calls the
// routines make (the old one first, its successor where that fails). Microsoft's documentation
// of SetSystemPowerState: fSuspend TRUE suspends, FALSE hibernates; of SetSuspendState:
// bHibernate TRUE hibernates, FALSE suspends. Neither call's force flag has any effect, and
// wake-up events stay enabled so that a timer set to wake the PC still does.
TEST(WinPowerOsCalls, AsksTheSystemForSleepOrHibernationWithTheCallsArguments) {
  const struct {
    const char* name;
    std::function<bool(WinPowerOsCalls&)> call;  // as the routines make it
    const char* seen;
    DWORD refusal;  // the code the call leaves when the system refuses
  } cases[] = {
      {"sleep, the old call",
       [](WinPowerOsCalls& os) { return os.setSystemPowerState(true, false); },
       "SetSystemPowerState(1, 0)", ERROR_ACCESS_DENIED},
      {"hibernation, the old call",
       [](WinPowerOsCalls& os) { return os.setSystemPowerState(false, false); },
       "SetSystemPowerState(0, 0)", ERROR_ACCESS_DENIED},
      {"sleep, the successor",
       [](WinPowerOsCalls& os) { return os.setSuspendState(false, false, false); },
       "SetSuspendState(0, 0, 0)", ERROR_NOT_SUPPORTED},
      {"hibernation, the successor",
       [](WinPowerOsCalls& os) { return os.setSuspendState(true, false, false); },
       "SetSuspendState(1, 0, 0)", ERROR_NOT_SUPPORTED},
  };
  for (const auto& c : cases) {
    for (const bool accepted : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (accepted ? ", accepted" : ", refused"));
      WinPowerOsCalls os(PowerStateFunctions{standInSetSystemPowerState, standInSetSuspendState});
      powerStateCalls.clear();
      powerStateAccepted = accepted;
      EXPECT_EQ(c.call(os), accepted);
      EXPECT_EQ(powerStateCalls, std::vector<std::string>{c.seen});
      EXPECT_EQ(os.lastError(), accepted ? 0u : static_cast<std::uint32_t>(c.refusal));
    }
  }
}

}  // namespace

namespace {

// What the stand-in for the default window procedure was called with.
struct WindowProcedureCall {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
std::vector<WindowProcedureCall> windowProcedureCalls;

LRESULT WINAPI standInDefaultWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  windowProcedureCalls.push_back({window, message, wParam, lParam});
  return 0;
}

struct TestWindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND window) { DestroyWindow(window); }
};
using TestWindow = UniqueResource<HWND, TestWindowTraits>;

// The displays go off through the default window procedure of a window of the program's own
// thread, the one shown where there is one, with SC_MONITORPOWER and 2 ("the display is being
// shut off"); a thread without a window cannot, and says so. (The real call would darken the
// screens of the machine running the test.)
TEST(WinPowerOsCalls, TurnsTheDisplaysOffThroughAWindowOfItsOwnThread) {
  WinPowerOsCalls os(PowerStateFunctions{standInSetSystemPowerState, standInSetSuspendState,
                                         standInDefaultWindowProcedure});
  windowProcedureCalls.clear();
  // The test's thread has no window yet (gtest's has none).
  if (os.turnDisplaysOff()) {
    GTEST_SKIP() << "this thread already has a window";
  }
  EXPECT_EQ(os.lastError(), static_cast<std::uint32_t>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_TRUE(windowProcedureCalls.empty());
  const TestWindow hidden(CreateWindowExW(0, L"STATIC", L"verborgen", WS_POPUP, 0, 0, 10, 10,
                                          nullptr, nullptr, nullptr, nullptr));
  const TestWindow shown(CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"gezeigt",
                                         WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                         nullptr, nullptr));
  ASSERT_TRUE(hidden && shown);
  EXPECT_TRUE(os.turnDisplaysOff());
  EXPECT_EQ(os.lastError(), 0u);
  ASSERT_EQ(windowProcedureCalls.size(), 1u);
  EXPECT_EQ(windowProcedureCalls[0].window, shown.get());
  EXPECT_EQ(windowProcedureCalls[0].message, static_cast<UINT>(WM_SYSCOMMAND));
  EXPECT_EQ(windowProcedureCalls[0].wParam, static_cast<WPARAM>(SC_MONITORPOWER));
  EXPECT_EQ(windowProcedureCalls[0].lParam, 2);
}

// Whether the machine's sleep is Modern Standby can be read (Wine's power capabilities answer
// no), as the hibernation file's kind can.
TEST(WinPowerOsCalls, ReadsWhetherTheMachineHasModernStandby) {
  WinPowerOsCalls os;
  const std::optional<bool> modernStandby = os.modernStandby();
  ASSERT_TRUE(modernStandby.has_value()) << "error " << os.lastError();
  PowerRoutines routines(os);
  routines.QueryPowerCapabilities();
  // Offered as the library and the capabilities say together.
  EXPECT_EQ(routines.SuspendAvailable(), routines.SuspendAllowed || *modernStandby);
}

}  // namespace
