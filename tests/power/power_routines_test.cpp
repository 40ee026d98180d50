#include "power/power_routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/texts.h"
#include "tests/power/fake_power_os_calls.h"

namespace {

using Arrange = std::function<void(FakePowerOsCalls&)>;

const Arrange kAsIs = [](FakePowerOsCalls&) {};

const std::string kOpenToken = "openProcessToken 0x28";
const std::string kLookup = "lookupPrivilegeValue SeShutdownPrivilege";
const std::string kAdjust = "adjustTokenPrivileges disableAll=0 count=1 luid=19:0 attributes=2";
const std::string kCloseToken = "closeHandle";
const Calls kEnablePrivilege = {kOpenToken, kLookup, kAdjust, kCloseToken};

// A hibernation the library allows is asked about its file's kind as well.
const Calls kQueryBoth = {"loadLibrary PowrProf.dll",
                          "getProcAddress IsPwrHibernateAllowed",
                          "IsPwrHibernateAllowed()",
                          "hiberFileType",
                          "getProcAddress IsPwrSuspendAllowed",
                          "IsPwrSuspendAllowed()"};

// One routine run against a fresh fake machine.
struct Machine {
  explicit Machine(const Arrange& arrange) { arrange(os); }
  FakePowerOsCalls os;
  PowerRoutines routines{os};
};

// What the fake system says for a code, and the program's own reasons.
std::string systemText(std::uint32_t code) { return "Systemmeldung " + std::to_string(code); }
std::string noPrivilege(const std::string& why) {
  return formatText(IDS_POWER_REASON_NO_PRIVILEGE, {why});
}
// Texts are read when a test runs: the text source is installed during static initialisation.
std::string noCode() { return text(IDS_POWER_REASON_NO_CODE); }
std::string noShutdownRight() { return text(IDS_POWER_REASON_NO_SHUTDOWN_RIGHT); }

TEST(ShutDownWindows, RequestsAPlannedShutdownWhateverBecameOfThePrivilege) {
  struct Case {
    const char* name;
    Arrange arrange;
    std::uint32_t flags;
    Calls calls;
    bool result;
    std::string reason;
  };
  // SHUTDOWN_POWEROFF | SHUTDOWN_FORCE_SELF | SHUTDOWN_FORCE_OTHERS with
  // SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;
  // ExitWindowsEx with the same reason.
  const std::string forced = "initiateShutdown 0xb 0x80000000";
  const std::string exit12 = "exitWindowsEx 12 0x80000000";
  const Calls privileged = Calls{"platformId"} + kEnablePrivilege;
  const std::vector<Case> cases = {
      {"forced path accepted", kAsIs, 12, privileged + Calls{forced}, true, ""},
      {"token refused",
       [](FakePowerOsCalls& os) { os.tokenOpens = false; },
       12,
       {"platformId", kOpenToken, forced},
       true,
       ""},
      {"privilege unknown",
       [](FakePowerOsCalls& os) { os.privilegeKnown = false; },
       12,
       {"platformId", kOpenToken, kLookup, kCloseToken, forced},
       true,
       ""},
      {"privilege not granted", [](FakePowerOsCalls& os) { os.privilegeAdjusts = false; }, 12,
       privileged + Calls{forced}, true, ""},
      {"forced path missing: ExitWindowsEx",
       [](FakePowerOsCalls& os) { os.initiateAnswer = std::nullopt; }, 12,
       privileged + Calls{forced, exit12}, true, ""},
      {"forced path not implemented: ExitWindowsEx",
       [](FakePowerOsCalls& os) { os.initiateAnswer = 120; }, 12,
       privileged + Calls{forced, exit12}, true, ""},
      {"forced path refuses: no second try", [](FakePowerOsCalls& os) { os.initiateAnswer = 5; },
       12, privileged + Calls{forced}, false, systemText(5)},
      // ERROR_SHUTDOWN_USERS_LOGGED_ON, should the system refuse to force other sessions.
      {"another user signed in", [](FakePowerOsCalls& os) { os.initiateAnswer = 1191; }, 12,
       privileged + Calls{forced}, false, systemText(1191)},
      // ERROR_NOT_ALL_ASSIGNED: the request still goes out, and its refusal says why in the
      // program's words rather than as "privilege not held".
      {"no right to shut down, system refuses",
       [](FakePowerOsCalls& os) {
         os.privilegeNotAssigned = true;
         os.initiateAnswer = 1314;
       },
       12, privileged + Calls{forced}, false, noShutdownRight()},
      {"no right to shut down, ExitWindowsEx refuses",
       [](FakePowerOsCalls& os) {
         os.privilegeNotAssigned = true;
         os.initiateAnswer = 120;
         os.exitAccepted = false;
       },
       12, privileged + Calls{forced, exit12}, false, noShutdownRight()},
      {"no right to shut down, system accepts all the same",
       [](FakePowerOsCalls& os) { os.privilegeNotAssigned = true; }, 12,
       privileged + Calls{forced}, true, ""},
      {"not implemented, ExitWindowsEx refuses",
       [](FakePowerOsCalls& os) {
         os.initiateAnswer = 120;
         os.exitAccepted = false;
       },
       12, privileged + Calls{forced, exit12}, false, systemText(1115)},
      // The system's refusal is the reason, not the privilege step that failed before it.
      {"privilege not granted, system refuses",
       [](FakePowerOsCalls& os) {
         os.privilegeAdjusts = false;
         os.initiateAnswer = std::nullopt;
         os.exitAccepted = false;
       },
       12, privileged + Calls{forced, exit12}, false, systemText(1115)},
      {"system refuses without a code",
       [](FakePowerOsCalls& os) {
         os.initiateAnswer = std::nullopt;
         os.exitAccepted = false;
         os.exitError = 0;
       },
       12, privileged + Calls{forced, exit12}, false, noCode()},
      // EWX_REBOOT | EWX_FORCE: SHUTDOWN_RESTART | SHUTDOWN_FORCE_SELF | SHUTDOWN_FORCE_OTHERS.
      {"restart", kAsIs, 6, privileged + Calls{"initiateShutdown 0x7 0x80000000"}, true, ""},
      {"restart, not implemented", [](FakePowerOsCalls& os) { os.initiateAnswer = 120; }, 6,
       privileged + Calls{"initiateShutdown 0x7 0x80000000", "exitWindowsEx 6 0x80000000"}, true,
       ""},
      {"power off without force", kAsIs, 8, privileged + Calls{"initiateShutdown 0x8 0x80000000"},
       true, ""},
      // A sign-out is no shutdown: ExitWindowsEx alone.
      {"sign-out flags", kAsIs, 4, privileged + Calls{"exitWindowsEx 4 0x80000000"}, true, ""},
      // The run-time library's platform id decides here, not a fresh version query.
      {"version query fails, platform id NT",
       [](FakePowerOsCalls& os) {
         os.version = {false, 0};
       },
       12, privileged + Calls{forced}, true, ""},
      {"not NT: no token",
       [](FakePowerOsCalls& os) {
         os.runtimePlatformId = 1;
         os.initiateAnswer = std::nullopt;
       },
       12,
       {"platformId", forced, exit12},
       true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.ShutDownWindows(c.flags), c.result);
    EXPECT_EQ(machine.os.calls, c.calls);
    EXPECT_EQ(machine.routines.refusalReason(), c.reason);
    EXPECT_TRUE(machine.os.openTokens.empty());
  }
}

TEST(LogOff, SignsOutTheOwnSessionAndFallsBackWhereverThatFails) {
  struct Case {
    const char* name;
    Arrange arrange;
    Calls calls;
    bool result;
    std::string reason;
  };
  // EWX_LOGOFF | EWX_FORCE
  const std::string exit4 = "exitWindowsEx 4 0x80000000";
  const std::vector<Case> cases = {
      {"accepted", kAsIs, {"logoffSession"}, true, ""},
      // A disabled Remote Desktop Services service, say: ExitWindowsEx signs out all the same.
      {"refused: ExitWindowsEx",
       [](FakePowerOsCalls& os) { os.logoffAccepted = false; },
       {"logoffSession", exit4},
       true,
       ""},
      {"both refuse: the fallback's reason",
       [](FakePowerOsCalls& os) {
         os.logoffAccepted = false;
         os.exitAccepted = false;
       },
       {"logoffSession", exit4},
       false,
       systemText(1115)},
      {"both refuse, the fallback without a code",
       [](FakePowerOsCalls& os) {
         os.logoffAccepted = false;
         os.exitAccepted = false;
         os.exitError = 0;
       },
       {"logoffSession", exit4},
       false,
       systemText(7022)},
      {"missing: ExitWindowsEx",
       [](FakePowerOsCalls& os) { os.logoffAccepted = std::nullopt; },
       {"logoffSession", exit4},
       true,
       ""},
      {"not implemented: ExitWindowsEx",
       [](FakePowerOsCalls& os) {
         os.logoffAccepted = false;
         os.logoffError = 120;
       },
       {"logoffSession", exit4},
       true,
       ""},
      {"missing, ExitWindowsEx refuses",
       [](FakePowerOsCalls& os) {
         os.logoffAccepted = std::nullopt;
         os.exitAccepted = false;
       },
       {"logoffSession", exit4},
       false,
       systemText(1115)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.LogOff(), c.result);
    EXPECT_EQ(machine.os.calls, c.calls);
    EXPECT_EQ(machine.routines.refusalReason(), c.reason);
  }
}

TEST(LockWorkStation, ReportsTheSystemsRefusal) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool result;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"accepted", kAsIs, true, ""},
      // Wine answers "not implemented": the screen is not locked, and the user learns so.
      {"not implemented", [](FakePowerOsCalls& os) { os.lockAccepted = false; }, false,
       systemText(120)},
      {"refused without a code",
       [](FakePowerOsCalls& os) {
         os.lockAccepted = false;
         os.lockError = 0;
       },
       false, noCode()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.LockWorkStation(), c.result);
    EXPECT_EQ(machine.os.calls, Calls{"lockWorkStation"});
    EXPECT_EQ(machine.routines.refusalReason(), c.reason);
  }
}

TEST(SuspendAvailable, AnswersTheLibrarysSleepStates) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool result;
  };
  const std::vector<Case> cases = {
      {"allowed", [](FakePowerOsCalls& os) { os.suspendAllowed = 1; }, true},
      // Sleep switched off on a machine without Modern Standby (see SleepWay below).
      {"not allowed", kAsIs, false},
      {"query missing", [](FakePowerOsCalls& os) { os.suspendAllowed = std::nullopt; }, false},
      {"library missing",
       [](FakePowerOsCalls& os) {
         os.suspendAllowed = 1;
         os.libraryLoads = false;
       },
       false},
      {"not NT",
       [](FakePowerOsCalls& os) {
         os.suspendAllowed = 1;
         os.runtimePlatformId = 1;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.SuspendAvailable(), c.result);
  }
}

TEST(EnterSleepState, StopsAtTheFirstFailingStepAndActsOnlyWhenAllowed) {
  const Calls prefix = kQueryBoth + Calls{"getVersionEx"};
  // A hibernation the library does not allow needs no look at the file's kind.
  const Calls prefixNoHibernation = {"loadLibrary PowrProf.dll",
                                     "getProcAddress IsPwrHibernateAllowed",
                                     "IsPwrHibernateAllowed()",
                                     "getProcAddress IsPwrSuspendAllowed",
                                     "IsPwrSuspendAllowed()",
                                     "getVersionEx"};
  const Calls hibernate = {"setSystemPowerState suspend=0 force=0"};
  const Calls successor = {"setSuspendState hibernate=1 force=0 wakeupEventsDisabled=0"};
  const Calls suspend = {"setSystemPowerState suspend=1 force=0"};
  const Calls successorSleep = {"setSuspendState hibernate=0 force=0 wakeupEventsDisabled=0"};
  const auto bothRefuse = [](std::uint32_t oldCallError, std::uint32_t successorError) {
    return [=](FakePowerOsCalls& os) {
      os.powerStateChanges = false;
      os.suspendStateChanges = false;
      os.powerStateError = oldCallError;
      os.suspendStateError = successorError;
    };
  };
  struct Case {
    const char* name;
    bool suspend;
    Arrange arrange;
    Calls calls;
    bool result;
    std::string reason;
  };
  const std::string hibernateNotAllowed = text(IDS_POWER_REASON_HIBERNATE_NOT_ALLOWED);
  const std::string suspendNotAllowed = text(IDS_POWER_REASON_SUSPEND_NOT_ALLOWED);
  const std::vector<Case> cases = {
      {"hibernate", false, kAsIs, prefix + kEnablePrivilege + hibernate, true, ""},
      {"version query fails", false,
       [](FakePowerOsCalls& os) {
         os.version = {false, 2};
       },
       prefix, false, systemText(87)},
      {"not NT", false,
       [](FakePowerOsCalls& os) {
         os.version = {true, 1};
       },
       prefix, false, text(IDS_POWER_REASON_NOT_NT)},
      {"token refused", false, [](FakePowerOsCalls& os) { os.tokenOpens = false; },
       prefix + Calls{kOpenToken}, false, noPrivilege(systemText(5))},
      {"token refused without a code", false,
       [](FakePowerOsCalls& os) {
         os.tokenOpens = false;
         os.tokenError = 0;
       },
       prefix + Calls{kOpenToken}, false, noPrivilege(noCode())},
      // The code is the failing step's, taken before the token is closed.
      {"privilege unknown", false, [](FakePowerOsCalls& os) { os.privilegeKnown = false; },
       prefix + Calls{kOpenToken, kLookup, kCloseToken}, false, noPrivilege(systemText(1313))},
      {"privilege not granted", false, [](FakePowerOsCalls& os) { os.privilegeAdjusts = false; },
       prefix + kEnablePrivilege, false, noPrivilege(systemText(1314))},
      {"no right to shut down", false,
       [](FakePowerOsCalls& os) { os.privilegeNotAssigned = true; }, prefix + kEnablePrivilege,
       false, noShutdownRight()},
      {"sleep, no right to shut down", true,
       [](FakePowerOsCalls& os) {
         os.suspendAllowed = 1;
         os.privilegeNotAssigned = true;
       },
       prefix + kEnablePrivilege, false, noShutdownRight()},
      // A hibernation file reduced to fast start-up: IsPwrHibernateAllowed still says yes.
      {"hibernation file for fast start-up only", false,
       [](FakePowerOsCalls& os) { os.hiberFile = kHiberFileTypeReduced; },
       prefix + kEnablePrivilege, false, hibernateNotAllowed},
      {"hibernation not allowed", false, [](FakePowerOsCalls& os) { os.hibernateAllowed = 0; },
       prefixNoHibernation + kEnablePrivilege, false, hibernateNotAllowed},
      {"hibernation query missing", false,
       [](FakePowerOsCalls& os) { os.hibernateAllowed = std::nullopt; },
       Calls{"loadLibrary PowrProf.dll", "getProcAddress IsPwrHibernateAllowed",
             "getProcAddress IsPwrSuspendAllowed", "IsPwrSuspendAllowed()", "getVersionEx"} +
           kEnablePrivilege,
       false, hibernateNotAllowed},
      {"library missing", false, [](FakePowerOsCalls& os) { os.libraryLoads = false; },
       Calls{"loadLibrary PowrProf.dll", "getVersionEx"} + kEnablePrivilege, false,
       hibernateNotAllowed},
      {"hibernation refused: successor call", false,
       [](FakePowerOsCalls& os) { os.powerStateChanges = false; },
       prefix + kEnablePrivilege + hibernate + successor, true, ""},
      {"both refuse: the successor's reason", false, bothRefuse(50, 1),
       prefix + kEnablePrivilege + hibernate + successor, false, systemText(1)},
      {"both refuse, the successor without a code", false, bothRefuse(50, 0),
       prefix + kEnablePrivilege + hibernate + successor, false, systemText(50)},
      {"both refuse without a code", false, bothRefuse(0, 0),
       prefix + kEnablePrivilege + hibernate + successor, false, noCode()},
      {"hibernate although only suspend allowed", false,
       [](FakePowerOsCalls& os) {
         os.hibernateAllowed = 0;
         os.suspendAllowed = 1;
       },
       prefixNoHibernation + kEnablePrivilege, false, hibernateNotAllowed},
      {"suspend", true, [](FakePowerOsCalls& os) { os.suspendAllowed = 1; },
       prefix + kEnablePrivilege + suspend, true, ""},
      // No sleep state allowed: the power capabilities tell whether it is Modern Standby.
      {"suspend not allowed", true, kAsIs, prefix + Calls{"modernStandby"} + kEnablePrivilege,
       false, suspendNotAllowed},
      {"suspend query missing", true,
       [](FakePowerOsCalls& os) { os.suspendAllowed = std::nullopt; },
       Calls{"loadLibrary PowrProf.dll", "getProcAddress IsPwrHibernateAllowed",
             "IsPwrHibernateAllowed()", "hiberFileType", "getProcAddress IsPwrSuspendAllowed",
             "getVersionEx", "modernStandby"} +
           kEnablePrivilege,
       false, suspendNotAllowed},
      {"suspend refused: successor call", true,
       [](FakePowerOsCalls& os) {
         os.suspendAllowed = 1;
         os.powerStateChanges = false;
       },
       prefix + kEnablePrivilege + suspend + successorSleep, true, ""},
      {"suspend, both refuse: the successor's reason", true,
       [&](FakePowerOsCalls& os) {
         bothRefuse(50, 1)(os);
         os.suspendAllowed = 1;
       },
       prefix + kEnablePrivilege + suspend + successorSleep, false, systemText(1)},
      {"suspend, privilege not granted", true,
       [](FakePowerOsCalls& os) {
         os.suspendAllowed = 1;
         os.privilegeAdjusts = false;
       },
       prefix + kEnablePrivilege, false, noPrivilege(systemText(1314))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.EnterSleepState(c.suspend), c.result);
    EXPECT_EQ(machine.os.calls, c.calls);
    EXPECT_EQ(machine.routines.refusalReason(), c.reason);
    EXPECT_TRUE(machine.os.openTokens.empty());
  }
}

// How each kind of machine sleeps: a sleep state where the library allows one (also where the
// capabilities claim Modern Standby as well), the displays off after the program's own power
// request on a Modern Standby machine, and nothing where neither is there; never a hibernation
// for a sleep, whatever hibernation allows, and hibernation's own offer stays as it was.
TEST(SleepWay, EveryKindOfMachineSleepsItsOwnWayAndNeverHibernates) {
  struct Case {
    const char* name;
    std::uint8_t s1ToS3;
    std::optional<bool> aoAc;
    std::uint8_t hibernation;
    bool awakeBefore;  // the program held its power request when the sleep was asked for
    SleepWay way;
    Calls asked;  // what the sleep asks of the system, in order
    bool result;
  };
  const Calls sleepState = {"setSystemPowerState suspend=1 force=0"};
  const Calls displaysOff = {"turnDisplaysOff"};
  const Calls released = {"clearPowerRequest", "closePowerRequest"};
  const std::vector<Case> cases = {
      {"S3", 1, false, 0, false, SleepWay::SleepState, sleepState, true},
      {"S3 with hibernation", 1, false, 1, false, SleepWay::SleepState, sleepState, true},
      {"S3, and the capabilities claim Modern Standby too", 1, true, 0, false,
       SleepWay::SleepState, sleepState, true},
      {"only Modern Standby", 0, true, 0, false, SleepWay::ModernStandby, displaysOff, true},
      {"Modern Standby with hibernation", 0, true, 1, false, SleepWay::ModernStandby,
       displaysOff, true},
      {"Modern Standby while the countdown's request is held", 0, true, 1, true,
       SleepWay::ModernStandby, released + displaysOff, true},
      {"neither", 0, false, 0, false, SleepWay::None, {}, false},
      {"neither, hibernation only", 0, false, 1, false, SleepWay::None, {}, false},
      {"neither, the capabilities not readable", 0, std::nullopt, 1, false, SleepWay::None, {},
       false},
  };
  const std::set<std::string> actions = {"setSystemPowerState", "setSuspendState",
                                         "turnDisplaysOff", "clearPowerRequest",
                                         "closePowerRequest"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sleepWay(c.s1ToS3 != 0, c.aoAc), c.way);
    const Arrange machine = [&](FakePowerOsCalls& os) {
      os.suspendAllowed = c.s1ToS3;
      os.aoAc = c.aoAc;
      os.hibernateAllowed = c.hibernation;
    };
    {
      Machine offered(machine);
      EXPECT_EQ(offered.routines.SuspendAvailable(), c.way != SleepWay::None);
      EXPECT_EQ(offered.routines.HibernateAvailable(), c.hibernation != 0);
    }
    Machine sleeping(machine);
    if (c.awakeBefore) sleeping.routines.KeepSystemAwake(true);
    sleeping.os.calls.clear();
    EXPECT_EQ(sleeping.routines.EnterSleepState(true), c.result);
    Calls asked;
    for (const std::string& call : sleeping.os.calls)
      if (actions.count(call.substr(0, call.find(' ')))) asked.push_back(call);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(sleeping.os.openRequests.empty()) << "the power request is still held";
    EXPECT_EQ(sleeping.routines.refusalReason(),
              c.result ? "" : text(IDS_POWER_REASON_SUSPEND_NOT_ALLOWED));
  }
}

// Modern Standby and "Bildschirm aus" alike: where the displays cannot be turned off, the
// system's reason is kept.
TEST(TurnDisplaysOff, ReportsTheSystemsRefusal) {
  struct Case {
    const char* name;
    bool accepted;
    std::function<bool(PowerRoutines&)> call;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"displays off", true, [](PowerRoutines& r) { return r.TurnDisplaysOff(); }, ""},
      {"displays off, refused", false, [](PowerRoutines& r) { return r.TurnDisplaysOff(); },
       systemText(1400)},
      {"Modern Standby, refused", false, [](PowerRoutines& r) { return r.EnterSleepState(true); },
       systemText(1400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine([&](FakePowerOsCalls& os) {
      os.aoAc = true;
      os.displaysTurnOff = c.accepted;
    });
    EXPECT_EQ(c.call(machine.routines), c.accepted);
    EXPECT_EQ(machine.routines.refusalReason(), c.reason);
    EXPECT_EQ(machine.os.calls.back(), "turnDisplaysOff");
  }
}

// A reason belongs to the call that was refused: the next call starts without one.
TEST(RefusalReason, IsClearedByTheNextPowerAction) {
  Machine machine([](FakePowerOsCalls& os) { os.initiateAnswer = 1115; });
  EXPECT_FALSE(machine.routines.ShutDownWindows(12));
  ASSERT_EQ(machine.routines.refusalReason(), systemText(1115));
  EXPECT_TRUE(machine.routines.EnterSleepState(false));
  EXPECT_EQ(machine.routines.refusalReason(), "");
  machine.os.powerStateChanges = false;
  machine.os.suspendStateChanges = false;
  EXPECT_FALSE(machine.routines.EnterSleepState(false));
  ASSERT_EQ(machine.routines.refusalReason(), systemText(1));
  machine.os.lockAccepted = false;
  EXPECT_FALSE(machine.routines.LockWorkStation());
  ASSERT_EQ(machine.routines.refusalReason(), systemText(120));
  EXPECT_TRUE(machine.routines.LogOff());
  EXPECT_EQ(machine.routines.refusalReason(), "");
  machine.os.logoffAccepted = false;
  machine.os.exitAccepted = false;
  EXPECT_FALSE(machine.routines.LogOff());
  ASSERT_EQ(machine.routines.refusalReason(), systemText(1115));
  machine.os.exitAccepted = true;
  machine.os.initiateAnswer = 0;
  EXPECT_TRUE(machine.routines.ShutDownWindows(12));
  EXPECT_EQ(machine.routines.refusalReason(), "");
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
  const Calls fileKind = {"hiberFileType"};
  const std::vector<Case> cases = {
      {"allowed", kAsIs, load + ask + fileKind, true},
      {"not allowed", [](FakePowerOsCalls& os) { os.hibernateAllowed = 0; }, load + ask, false},
      {"any non-zero byte is true", [](FakePowerOsCalls& os) { os.hibernateAllowed = 0x80; },
       load + ask + fileKind, true},
      {"file for fast start-up only",
       [](FakePowerOsCalls& os) { os.hiberFile = kHiberFileTypeReduced; }, load + ask + fileKind,
       false},
      // Before Windows 10 the byte is spare (0); where the capabilities cannot be read, the
      // library's answer stands.
      {"file kind unknown (older system)", [](FakePowerOsCalls& os) { os.hiberFile = 0; },
       load + ask + fileKind, true},
      {"capabilities unreadable", [](FakePowerOsCalls& os) { os.hiberFile = std::nullopt; },
       load + ask + fileKind, true},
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
      {"hibernation file for fast start-up only",
       {true, false},
       [](FakePowerOsCalls& os) { os.hiberFile = kHiberFileTypeReduced; },
       {false, false}},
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

TEST(OtherUsersSignedIn, CountsOtherSessionsWithAUserButNotTheSystemsOwn) {
  struct Case {
    const char* name;
    std::optional<std::vector<SessionEntry>> sessions;
    std::optional<std::uint32_t> own;
    bool result;
  };
  using S = SessionState;
  // Session 0 runs the services, 65536 listens for remote connections: nobody is signed in.
  const std::vector<SessionEntry> alone = {
      {0, S::Disconnected, ""}, {65536, S::Listen, ""}, {1, S::Active, "anna"}};
  const auto with = [&](SessionEntry other) {
    std::vector<SessionEntry> sessions = alone;
    sessions.push_back(std::move(other));
    return sessions;
  };
  const std::vector<Case> cases = {
      {"alone", alone, 1, false},
      {"another user at the screen", with({2, S::Active, "ben"}), 1, true},
      // Switched away from (fast user switching) or a remote session closed without signing out.
      {"another user disconnected", with({2, S::Disconnected, "ben"}), 1, true},
      {"another user connected", with({3, S::Connected, "ben"}), 1, true},
      {"a second session of the same user", with({2, S::Disconnected, "anna"}), 1, true},
      {"a listener with a name", with({65537, S::Listen, "ben"}), 1, false},
      {"a session being taken down", with({2, S::Down, "ben"}), 1, false},
      {"a session without a user", with({2, S::Connected, ""}), 1, false},
      {"the sessions cannot be listed", std::nullopt, 1, false},
      // Without the own session every signed-in session counts: one more line, never one less.
      {"own session unknown", alone, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine([&](FakePowerOsCalls& os) {
      os.sessions = c.sessions;
      os.ownSession = c.own;
    });
    EXPECT_EQ(machine.routines.OtherUsersSignedIn(), c.result);
  }
}

// Whether a power-off or restart would sign off by force a user who works at the PC while this
// program's user does not: the own session at the screen and keyboard (the console), switched
// away from or disconnected, or reached through Remote Desktop, against another user's session
// that is none, active (at the screen, or remote) or disconnected.
TEST(AnotherUserAtThePc, OnlyWhileTheOwnerIsAwayAndAnotherUserIsActive) {
  using S = SessionState;
  struct Own {
    const char* name;
    SessionState state;
    std::optional<std::uint32_t> console;  // the session at the screen and keyboard
  };
  struct Other {
    const char* name;
    std::optional<SessionEntry> session;
  };
  // Session 1 is the program's.
  const Own owns[] = {
      {"own at the screen", S::Active, 1},
      {"own switched away from", S::Disconnected, 2},
      {"own over Remote Desktop", S::Active, 2},
  };
  const Other others[] = {
      {"no other user", std::nullopt},
      {"another user active", SessionEntry{2, S::Active, "ben"}},
      {"another user disconnected", SessionEntry{2, S::Disconnected, "ben"}},
  };
  // At the screen the owner has been told who else is signed in, and decides; away from it,
  // only a user who is active is at work.
  const bool expected[3][3] = {
      {false, false, false},
      {false, true, false},
      {false, true, false},
  };
  for (std::size_t o = 0; o < std::size(owns); ++o) {
    for (std::size_t t = 0; t < std::size(others); ++t) {
      SCOPED_TRACE(std::string(owns[o].name) + ", " + others[t].name);
      Machine machine([&](FakePowerOsCalls& os) {
        std::vector<SessionEntry> sessions = {
            {0, S::Disconnected, ""}, {65536, S::Listen, ""}, {1, owns[o].state, "anna"}};
        if (others[t].session) sessions.push_back(*others[t].session);
        os.sessions = sessions;
        os.console = owns[o].console;
      });
      EXPECT_EQ(machine.routines.AnotherUserAtThePc(), expected[o][t]);
    }
  }
}

// Where the sessions cannot be told apart, the action goes ahead as it always did: no hold.
TEST(AnotherUserAtThePc, NotWhereTheSystemCannotTell) {
  using S = SessionState;
  const std::vector<SessionEntry> away = {{1, S::Disconnected, "anna"}, {2, S::Active, "ben"}};
  struct Case {
    const char* name;
    Arrange arrange;
    bool result;
  };
  const std::vector<Case> cases = {
      {"the owner away, another active", [&](FakePowerOsCalls& os) { os.sessions = away; }, true},
      {"the sessions cannot be listed", [](FakePowerOsCalls& os) { os.sessions = std::nullopt; },
       false},
      {"the own session unknown",
       [&](FakePowerOsCalls& os) {
         os.sessions = away;
         os.ownSession = std::nullopt;
       },
       false},
      {"the own session not listed (Wine lists none)",
       [&](FakePowerOsCalls& os) {
         os.sessions = away;
         os.ownSession = 3;
       },
       false},
      // During a switch no session is at the screen: an active one elsewhere is remote.
      {"no session at the screen",
       [&](FakePowerOsCalls& os) {
         os.sessions = std::vector<SessionEntry>{{1, S::Active, "anna"}, {2, S::Active, "ben"}};
         os.console = std::nullopt;
       },
       true},
      {"a second session of the owner's, active",
       [&](FakePowerOsCalls& os) {
         os.sessions =
             std::vector<SessionEntry>{{1, S::Disconnected, "anna"}, {2, S::Active, "anna"}};
       },
       true},
      {"an active session without a user",
       [&](FakePowerOsCalls& os) {
         os.sessions = std::vector<SessionEntry>{{1, S::Disconnected, "anna"}, {2, S::Active, ""}};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    EXPECT_EQ(machine.routines.AnotherUserAtThePc(), c.result);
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

TEST(KeepSystemAwake, HoldsOnePowerRequestWhileAwake) {
  const std::string create = "createPowerRequest " + text(IDS_POWER_REQUEST_REASON);
  const Calls hold = {create, "setPowerRequest"};
  const Calls release = {"clearPowerRequest", "closePowerRequest"};
  // ES_CONTINUOUS | ES_SYSTEM_REQUIRED, then ES_CONTINUOUS alone; never the display.
  const Calls oldHold = {"setThreadExecutionState 0x80000001"};
  const Calls oldRelease = {"setThreadExecutionState 0x80000000"};
  const Arrange vista = [](FakePowerOsCalls& os) { os.powerRequestsExist = false; };
  struct Case {
    const char* name;
    Arrange arrange;
    std::vector<bool> awake;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"awake, then not", kAsIs, {true, false}, hold + release},
      {"awake twice holds one request", kAsIs, {true, true, false}, hold + release},
      {"not awake twice releases once", kAsIs, {true, false, false}, hold + release},
      {"not awake without awake does nothing", kAsIs, {false}, {}},
      {"a second countdown asks again",
       kAsIs,
       {true, false, true, false},
       hold + release + hold + release},
      {"request not created: the thread's execution state instead",
       [](FakePowerOsCalls& os) { os.requestCreates = false; },
       {true, false},
       Calls{create} + oldHold + oldRelease},
      {"request not set: closed at once, the thread's execution state instead",
       [](FakePowerOsCalls& os) { os.requestSets = false; },
       {true, false},
       Calls{create, "setPowerRequest", "closePowerRequest"} + oldHold + oldRelease},
      {"without power requests: the thread's execution state",
       vista,
       {true, false},
       oldHold + oldRelease},
      {"without power requests, awake twice", vista, {true, true, false}, oldHold + oldRelease},
      {"without power requests, not awake alone", vista, {false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine(c.arrange);
    for (bool awake : c.awake) machine.routines.KeepSystemAwake(awake);
    EXPECT_EQ(machine.os.calls, c.calls);
    EXPECT_TRUE(machine.os.openRequests.empty());
  }
}

TEST(KeepSystemAwake, AHeldRequestIsClosedWhenTheRoutinesEnd) {
  FakePowerOsCalls os;
  {
    PowerRoutines routines(os);
    routines.KeepSystemAwake(true);
    EXPECT_EQ(os.openRequests.size(), 1u);
  }
  EXPECT_TRUE(os.openRequests.empty());
  EXPECT_EQ(os.calls.back(), "closePowerRequest");
}

}  // namespace
