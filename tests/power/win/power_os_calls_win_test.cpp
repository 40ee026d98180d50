// The real OS-call table, only with calls that change nothing outside this test process: never
// ExitWindowsEx or a power-state change (under Wine a shutdown ends the whole session).
#include "power/win/power_os_calls_win.h"

#include <gtest/gtest.h>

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

TEST(WinPowerOsCalls, EnablesTheShutdownPrivilegeOfThisProcess) {
  WinPowerOsCalls os;
  const std::optional<TokenHandle> token =
      os.openProcessToken(kTokenAdjustPrivileges | kTokenQuery);
  ASSERT_TRUE(token.has_value());
  const std::optional<Luid> luid = os.lookupPrivilegeValue(kShutdownPrivilegeName);
  ASSERT_TRUE(luid.has_value());
  EXPECT_TRUE(
      os.adjustTokenPrivileges(*token, false, TokenPrivilege{1, *luid, kSePrivilegeEnabled}));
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

}  // namespace
