#include "power/power_routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/power/fake_power_os_calls.h"

namespace {

using Arrange = std::function<void(FakePowerOsCalls&)>;

const Arrange kAsIs = [](FakePowerOsCalls&) {};

const std::string kOpenToken = "openProcessToken 0x28";
const std::string kLookup = "lookupPrivilegeValue SeShutdownPrivilege";
const std::string kAdjust = "adjustTokenPrivileges disableAll=0 count=1 luid=19:0 attributes=2";
const std::string kCloseToken = "closeHandle";
const Calls kEnablePrivilege = {kOpenToken, kLookup, kAdjust, kCloseToken};

const Calls kQueryBoth = {"loadLibrary PowrProf.dll", "getProcAddress IsPwrHibernateAllowed",
                          "IsPwrHibernateAllowed()", "getProcAddress IsPwrSuspendAllowed",
                          "IsPwrSuspendAllowed()"};

// One routine run against a fresh fake machine.
struct Machine {
  explicit Machine(const Arrange& arrange) { arrange(os); }
  FakePowerOsCalls os;
  PowerRoutines routines{os};
};

TEST(ShutDownWindows, RequestsTheShutdownWhateverBecameOfThePrivilege) {
  struct Case {
    const char* name;
    Arrange arrange;
    std::uint32_t flags;
    Calls calls;
    bool result;
  };
  const std::vector<Case> cases = {
      {"privilege enabled, request accepted", kAsIs, 12,
       Calls{"platformId"} + kEnablePrivilege + Calls{"exitWindowsEx 12 0"}, true},
      {"token refused",
       [](FakePowerOsCalls& os) { os.tokenOpens = false; },
       12,
       {"platformId", kOpenToken, "exitWindowsEx 12 0"},
       true},
      {"privilege unknown",
       [](FakePowerOsCalls& os) { os.privilegeKnown = false; },
       12,
       {"platformId", kOpenToken, kLookup, kCloseToken, "exitWindowsEx 12 0"},
       true},
      {"privilege not granted", [](FakePowerOsCalls& os) { os.privilegeAdjusts = false; }, 12,
       Calls{"platformId"} + kEnablePrivilege + Calls{"exitWindowsEx 12 0"}, true},
      {"system refuses", [](FakePowerOsCalls& os) { os.exitAccepted = false; }, 12,
       Calls{"platformId"} + kEnablePrivilege + Calls{"exitWindowsEx 12 0"}, false},
      {"other flags passed through", kAsIs, 6,
       Calls{"platformId"} + kEnablePrivilege + Calls{"exitWindowsEx 6 0"}, true},
      // The run-time library's platform id decides here, not a fresh version query.
      {"version query fails, platform id NT",
       [](FakePowerOsCalls& os) {
         os.version = {false, 0};
       },
       12, Calls{"platformId"} + kEnablePrivilege + Calls{"exitWindowsEx 12 0"}, true},
      {"not NT: no token",
       [](FakePowerOsCalls& os) { os.runtimePlatformId = 1; },
       12,
       {"platformId", "exitWindowsEx 12 0"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.ShutDownWindows(c.flags), c.result);
    EXPECT_EQ(machine.os.calls, c.calls);
    EXPECT_TRUE(machine.os.openTokens.empty());
  }
}

TEST(EnterSleepState, StopsAtTheFirstFailingStepAndActsOnlyWhenAllowed) {
  const Calls prefix = kQueryBoth + Calls{"getVersionEx"};
  const Calls hibernate = {"setSystemPowerState suspend=0 force=0"};
  const Calls suspend = {"setSystemPowerState suspend=1 force=0"};
  struct Case {
    const char* name;
    bool suspend;
    Arrange arrange;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"hibernate", false, kAsIs, prefix + kEnablePrivilege + hibernate},
      {"version query fails", false,
       [](FakePowerOsCalls& os) {
         os.version = {false, 2};
       },
       prefix},
      {"not NT", false,
       [](FakePowerOsCalls& os) {
         os.version = {true, 1};
       },
       prefix},
      {"token refused", false, [](FakePowerOsCalls& os) { os.tokenOpens = false; },
       prefix + Calls{kOpenToken}},
      {"privilege unknown", false, [](FakePowerOsCalls& os) { os.privilegeKnown = false; },
       prefix + Calls{kOpenToken, kLookup, kCloseToken}},
      {"privilege not granted", false, [](FakePowerOsCalls& os) { os.privilegeAdjusts = false; },
       prefix + kEnablePrivilege},
      {"hibernation not allowed", false, [](FakePowerOsCalls& os) { os.hibernateAllowed = 0; },
       prefix + kEnablePrivilege},
      {"hibernation query missing", false,
       [](FakePowerOsCalls& os) { os.hibernateAllowed = std::nullopt; },
       Calls{"loadLibrary PowrProf.dll", "getProcAddress IsPwrHibernateAllowed",
             "getProcAddress IsPwrSuspendAllowed", "IsPwrSuspendAllowed()", "getVersionEx"} +
           kEnablePrivilege},
      {"library missing", false, [](FakePowerOsCalls& os) { os.libraryLoads = false; },
       Calls{"loadLibrary PowrProf.dll", "getVersionEx"} + kEnablePrivilege},
      {"hibernation refused: successor call", false,
       [](FakePowerOsCalls& os) { os.powerStateChanges = false; },
       prefix + kEnablePrivilege + hibernate +
           Calls{"setSuspendState hibernate=1 force=0 wakeupEventsDisabled=0"}},
      {"hibernate although only suspend allowed", false,
       [](FakePowerOsCalls& os) {
         os.hibernateAllowed = 0;
         os.suspendAllowed = 1;
       },
       prefix + kEnablePrivilege},
      {"suspend", true, [](FakePowerOsCalls& os) { os.suspendAllowed = 1; },
       prefix + kEnablePrivilege + suspend},
      {"suspend not allowed", true, kAsIs, prefix + kEnablePrivilege},
      {"suspend query missing", true,
       [](FakePowerOsCalls& os) { os.suspendAllowed = std::nullopt; },
       Calls{"loadLibrary PowrProf.dll", "getProcAddress IsPwrHibernateAllowed",
             "IsPwrHibernateAllowed()", "getProcAddress IsPwrSuspendAllowed", "getVersionEx"} +
           kEnablePrivilege},
      {"suspend refused: no successor call", true,
       [](FakePowerOsCalls& os) {
         os.suspendAllowed = 1;
         os.powerStateChanges = false;
       },
       prefix + kEnablePrivilege + suspend},
      {"suspend, privilege not granted", true,
       [](FakePowerOsCalls& os) {
         os.suspendAllowed = 1;
         os.privilegeAdjusts = false;
       },
       prefix + kEnablePrivilege},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    machine.routines.EnterSleepState(c.suspend);
    EXPECT_EQ(machine.os.calls, c.calls);
    EXPECT_TRUE(machine.os.openTokens.empty());
  }
}

TEST(HibernateAvailable, AnswersTheLibraryAndFreesItOnEveryPath) {
  struct Case {
    const char* name;
    Arrange arrange;
    Calls calls;
    bool result;
  };
  const Calls load = {"platformId", "loadLibrary powrprof.dll"};
  const Calls ask = {"getProcAddress IsPwrHibernateAllowed", "IsPwrHibernateAllowed()",
                     "freeLibrary"};
  const std::vector<Case> cases = {
      {"allowed", kAsIs, load + ask, true},
      {"not allowed", [](FakePowerOsCalls& os) { os.hibernateAllowed = 0; }, load + ask, false},
      {"any non-zero byte is true", [](FakePowerOsCalls& os) { os.hibernateAllowed = 0x80; },
       load + ask, true},
      {"function missing", [](FakePowerOsCalls& os) { os.hibernateAllowed = std::nullopt; },
       load + Calls{"getProcAddress IsPwrHibernateAllowed", "freeLibrary"}, false},
      {"library missing", [](FakePowerOsCalls& os) { os.libraryLoads = false; }, load, false},
      {"not NT", [](FakePowerOsCalls& os) { os.runtimePlatformId = 1; }, {"platformId"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.HibernateAvailable(), c.result);
    EXPECT_EQ(machine.os.calls, c.calls);
    EXPECT_TRUE(machine.os.loadedModules.empty());
  }
}

TEST(HibernateAvailable, FreesTheLibraryWhenItsFunctionRaises) {
  Machine machine([](FakePowerOsCalls& os) { os.hibernateQueryThrows = true; });
  EXPECT_THROW(machine.routines.HibernateAvailable(), std::runtime_error);
  EXPECT_EQ(machine.os.calls.back(), "freeLibrary");
  EXPECT_TRUE(machine.os.loadedModules.empty());
}

TEST(QueryPowerCapabilities, SetsWhatTheLibraryAnswersAndKeepsTheRest) {
  struct Flags {
    bool hibernate;
    bool suspend;
  };
  struct Case {
    const char* name;
    Flags before;
    Arrange arrange;
    Flags after;
  };
  const std::vector<Case> cases = {
      {"both answered",
       {false, true},
       [](FakePowerOsCalls& os) {
         os.hibernateAllowed = 1;
         os.suspendAllowed = 0;
       },
       {true, false}},
      {"library missing keeps both",
       {true, true},
       [](FakePowerOsCalls& os) { os.libraryLoads = false; },
       {true, true}},
      {"library missing keeps both (false)",
       {false, false},
       [](FakePowerOsCalls& os) { os.libraryLoads = false; },
       {false, false}},
      {"hibernation query missing",
       {true, true},
       [](FakePowerOsCalls& os) {
         os.hibernateAllowed = std::nullopt;
         os.suspendAllowed = 0;
       },
       {true, false}},
      {"any non-zero byte is true",
       {false, false},
       [](FakePowerOsCalls& os) {
         os.hibernateAllowed = 2;
         os.suspendAllowed = 0x80;
       },
       {true, true}},
      {"suspend query missing",
       {false, true},
       [](FakePowerOsCalls& os) {
         os.hibernateAllowed = 1;
         os.suspendAllowed = std::nullopt;
       },
       {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    machine.routines.HibernateAllowed = c.before.hibernate;
    machine.routines.SuspendAllowed = c.before.suspend;
    machine.routines.QueryPowerCapabilities();
    EXPECT_EQ(machine.routines.HibernateAllowed, c.after.hibernate);
    EXPECT_EQ(machine.routines.SuspendAllowed, c.after.suspend);
    EXPECT_EQ(machine.os.calls.front(), "loadLibrary PowrProf.dll");
    // The library is deliberately left loaded.
    EXPECT_EQ(machine.os.loadedModules.size(), machine.os.libraryLoads ? 1u : 0u);
  }
}

TEST(IsNTPlatform, NeedsASucceededQueryReportingNT) {
  struct Case {
    VersionAnswer version;
    bool result;
  };
  const std::vector<Case> cases = {
      {{true, 2}, true},
      {{false, 2}, false},
      {{true, 1}, false},
      {{true, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version.succeeded) + "/" + std::to_string(c.version.platformId));
    Machine machine([&](FakePowerOsCalls& os) { os.version = c.version; });
    EXPECT_EQ(machine.routines.IsNTPlatform(), c.result);
    EXPECT_EQ(machine.os.calls, Calls{"getVersionEx"});
  }
}

TEST(KeepSystemAwake, AsksForTheSystemWhileAwakeAndGivesItUpAfterwards) {
  Machine machine([](FakePowerOsCalls&) {});
  machine.routines.KeepSystemAwake(true);
  machine.routines.KeepSystemAwake(false);
  // ES_CONTINUOUS | ES_SYSTEM_REQUIRED, then ES_CONTINUOUS alone; never the display.
  EXPECT_EQ(machine.os.calls,
            (Calls{"setThreadExecutionState 0x80000001", "setThreadExecutionState 0x80000000"}));
}

}  // namespace
