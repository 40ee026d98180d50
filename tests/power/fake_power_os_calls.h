#pragma once
// An OS-call table that records every call as a line of text and answers as configured; by
// default it is an NT machine with power requests on which every call succeeds and hibernation
// (not suspend) is allowed. Like the system's last error, lastError() answers for the most
// recent call only: a failed call leaves its configured code, every other call 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "power/power_os_calls.h"

using Calls = std::vector<std::string>;

inline Calls operator+(Calls head, const Calls& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

class FakePowerOsCalls final : public PowerOsCalls {
 public:
  // What the fake system answers.
  std::uint32_t runtimePlatformId = kPlatformWin32Nt;
  VersionAnswer version{true, kPlatformWin32Nt};
  bool tokenOpens = true;
  bool privilegeKnown = true;
  bool privilegeAdjusts = true;
  // AdjustTokenPrivileges succeeds without granting: the user lacks the right to shut down.
  bool privilegeNotAssigned = false;
  bool exitAccepted = true;
  bool powerStateChanges = true;
  bool suspendStateChanges = true;
  bool libraryLoads = true;
  bool powerRequestsExist = true;
  bool requestCreates = true;
  bool requestSets = true;
  // InitiateShutdownW's answer (an error code); nullopt: advapi32 lacks the function.
  std::optional<std::uint32_t> initiateAnswer = 0;
  // WTSLogoffSession accepts; nullopt: the library or function is missing.
  std::optional<bool> logoffAccepted = true;
  bool lockAccepted = true;
  // The sessions the terminal services list, and the program's own; nullopt: not known.
  std::optional<std::vector<SessionEntry>> sessions = std::vector<SessionEntry>{};
  std::optional<std::uint32_t> ownSession = 1;
  // The session at the PC's screen and keyboard; nullopt: none (during a switch).
  std::optional<std::uint32_t> console = 1;
  // The hibernation file's kind in the power capabilities; nullopt: not readable.
  std::optional<std::uint8_t> hiberFile = 2;  // HIBERFILE_TYPE_FULL
  // AoAc in the power capabilities: a Modern Standby machine; nullopt: not readable.
  std::optional<bool> aoAc = false;
  bool displaysTurnOff = true;
  // The codes the failing calls leave; distinct, so that a reason shows whose code it took.
  std::uint32_t versionError = 87;
  std::uint32_t tokenError = 5;
  std::uint32_t lookupError = 1313;
  std::uint32_t adjustError = 1314;
  std::uint32_t exitError = 1115;
  std::uint32_t powerStateError = 50;
  std::uint32_t suspendStateError = 1;
  std::uint32_t logoffError = 7022;
  std::uint32_t lockError = 120;
  std::uint32_t displaysError = 1400;
  // The library's answers; nullopt: the library lacks the function.
  std::optional<std::uint8_t> hibernateAllowed = 1;
  std::optional<std::uint8_t> suspendAllowed = 0;
  // IsPwrHibernateAllowed raises instead of answering.
  bool hibernateQueryThrows = false;

  // What happened.
  Calls calls;
  std::set<std::uintptr_t> openTokens;
  std::set<std::uintptr_t> loadedModules;
  std::set<std::uintptr_t> openRequests;

  std::uint32_t lastError() const override { return lastError_; }
  // Stands in for the system's text, naming the code.
  std::string systemMessage(std::uint32_t code) override {
    return "Systemmeldung " + std::to_string(code);
  }

  std::uint32_t platformId() override {
    calls.push_back("platformId");
    return answer(runtimePlatformId, true, 0);
  }
  VersionAnswer getVersionEx() override {
    calls.push_back("getVersionEx");
    return answer(version, version.succeeded, versionError);
  }
  std::optional<TokenHandle> openProcessToken(std::uint32_t desiredAccess) override {
    calls.push_back("openProcessToken " + hex(desiredAccess));
    if (!answer(tokenOpens, tokenOpens, tokenError)) return std::nullopt;
    openTokens.insert(nextHandle_);
    return TokenHandle{nextHandle_++};
  }
  void closeHandle(TokenHandle token) override {
    calls.push_back("closeHandle");
    answer(true, true, 0);
    EXPECT_EQ(openTokens.erase(static_cast<std::uintptr_t>(token)), 1u) << "not an open token";
  }
  std::optional<Luid> lookupPrivilegeValue(const wchar_t* name) override {
    calls.push_back("lookupPrivilegeValue " + ascii(name));
    if (!answer(privilegeKnown, privilegeKnown, lookupError)) return std::nullopt;
    return kShutdownLuid;
  }
  bool adjustTokenPrivileges(TokenHandle token, bool disableAllPrivileges,
                             const TokenPrivilege& newState) override {
    EXPECT_TRUE(openTokens.count(static_cast<std::uintptr_t>(token))) << "not an open token";
    calls.push_back("adjustTokenPrivileges disableAll=" + std::to_string(disableAllPrivileges) +
                    " count=" + std::to_string(newState.privilegeCount) +
                    " luid=" + std::to_string(newState.luid.lowPart) + ":" +
                    std::to_string(newState.luid.highPart) +
                    " attributes=" + std::to_string(newState.attributes));
    if (privilegeAdjusts && privilegeNotAssigned) return answer(true, false, kErrorNotAllAssigned);
    return answer(privilegeAdjusts, privilegeAdjusts, adjustError);
  }
  bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) override {
    calls.push_back("exitWindowsEx " + std::to_string(flags) + " " + hex(reason));
    return answer(exitAccepted, exitAccepted, exitError);
  }
  std::optional<std::uint32_t> initiateShutdown(std::uint32_t flags,
                                                std::uint32_t reason) override {
    calls.push_back("initiateShutdown " + hex(flags) + " " + hex(reason));
    // A missing export leaves ERROR_PROC_NOT_FOUND; the function itself answers its code.
    return answer(initiateAnswer, initiateAnswer.has_value(), 127);
  }
  std::optional<bool> logoffSession() override {
    calls.push_back("logoffSession");
    return answer(logoffAccepted, logoffAccepted.value_or(false),
                  logoffAccepted ? logoffError : 127);
  }
  bool lockWorkStation() override {
    calls.push_back("lockWorkStation");
    return answer(lockAccepted, lockAccepted, lockError);
  }
  bool setSystemPowerState(bool suspend, bool force) override {
    calls.push_back("setSystemPowerState suspend=" + std::to_string(suspend) +
                    " force=" + std::to_string(force));
    return answer(powerStateChanges, powerStateChanges, powerStateError);
  }
  bool setSuspendState(bool hibernate, bool force, bool wakeupEventsDisabled) override {
    calls.push_back("setSuspendState hibernate=" + std::to_string(hibernate) +
                    " force=" + std::to_string(force) +
                    " wakeupEventsDisabled=" + std::to_string(wakeupEventsDisabled));
    return answer(suspendStateChanges, suspendStateChanges, suspendStateError);
  }
  std::optional<std::vector<SessionEntry>> enumerateSessions() override {
    calls.push_back("enumerateSessions");
    return answer(sessions, sessions.has_value(), 1722);
  }
  std::optional<std::uint32_t> currentSession() override {
    return answer(ownSession, ownSession.has_value(), 5);
  }
  std::optional<std::uint32_t> consoleSession() override { return answer(console, true, 0); }
  std::optional<std::uint8_t> hiberFileType() override {
    calls.push_back("hiberFileType");
    return answer(hiberFile, hiberFile.has_value(), 127);
  }
  std::optional<bool> modernStandby() override {
    calls.push_back("modernStandby");
    return answer(aoAc, aoAc.has_value(), 127);
  }
  bool turnDisplaysOff() override {
    calls.push_back("turnDisplaysOff");
    return answer(displaysTurnOff, displaysTurnOff, displaysError);
  }
  void setThreadExecutionState(std::uint32_t flags) override {
    calls.push_back("setThreadExecutionState " + hex(flags));
    answer(true, true, 0);
  }
  bool powerRequestsAvailable() override { return answer(powerRequestsExist, true, 0); }
  std::optional<PowerRequestHandle> createPowerRequest(const std::string& reason) override {
    calls.push_back("createPowerRequest " + reason);
    if (!answer(requestCreates, requestCreates, 8)) return std::nullopt;
    openRequests.insert(nextHandle_);
    return PowerRequestHandle{nextHandle_++};
  }
  bool setPowerRequest(PowerRequestHandle request) override {
    calls.push_back("setPowerRequest");
    EXPECT_TRUE(openRequests.count(static_cast<std::uintptr_t>(request))) << "not a request";
    return answer(requestSets, requestSets, 87);
  }
  bool clearPowerRequest(PowerRequestHandle request) override {
    calls.push_back("clearPowerRequest");
    EXPECT_TRUE(openRequests.count(static_cast<std::uintptr_t>(request))) << "not a request";
    return answer(true, true, 0);
  }
  void closePowerRequest(PowerRequestHandle request) override {
    calls.push_back("closePowerRequest");
    answer(true, true, 0);
    EXPECT_EQ(openRequests.erase(static_cast<std::uintptr_t>(request)), 1u) << "not open";
  }
  std::optional<ModuleHandle> loadLibrary(const wchar_t* name) override {
    calls.push_back("loadLibrary " + ascii(name));
    if (!answer(libraryLoads, libraryLoads, 126)) return std::nullopt;
    loadedModules.insert(nextHandle_);
    return ModuleHandle{nextHandle_++};
  }
  BooleanProc getProcAddress(ModuleHandle module, const char* name) override {
    EXPECT_TRUE(loadedModules.count(static_cast<std::uintptr_t>(module))) << "not a loaded module";
    const std::string function = name;
    calls.push_back("getProcAddress " + function);
    std::optional<std::uint8_t> result;
    if (function == "IsPwrHibernateAllowed") result = hibernateAllowed;
    if (function == "IsPwrSuspendAllowed") result = suspendAllowed;
    if (!answer(result.has_value(), result.has_value(), 127)) return {};
    const bool throws = hibernateQueryThrows && function == "IsPwrHibernateAllowed";
    return [this, function, value = *result, throws]() -> std::uint8_t {
      calls.push_back(function + "()");
      if (throws) throw std::runtime_error("raised inside " + function);
      return value;
    };
  }
  void freeLibrary(ModuleHandle module) override {
    calls.push_back("freeLibrary");
    answer(true, true, 0);
    EXPECT_EQ(loadedModules.erase(static_cast<std::uintptr_t>(module)), 1u) << "not loaded";
  }

  static constexpr Luid kShutdownLuid{19, 0};

 private:
  // Leaves the call's code for lastError() and passes its answer on.
  template <typename Answer>
  Answer answer(Answer value, bool succeeded, std::uint32_t code) {
    lastError_ = succeeded ? 0 : code;
    return value;
  }
  static std::string hex(std::uint32_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    do {
      text.insert(text.begin(), kDigits[value % 16]);
      value /= 16;
    } while (value != 0);
    return "0x" + text;
  }
  static std::string ascii(const wchar_t* text) {
    std::string result;
    for (; *text != L'\0'; ++text) result += static_cast<char>(*text);
    return result;
  }

  std::uintptr_t nextHandle_ = 0x40;
  std::uint32_t lastError_ = 0;
};
