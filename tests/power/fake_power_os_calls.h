#pragma once
// An OS-call table that records every call as a line of text and answers as configured; by
// default it is an NT machine on which every call succeeds and hibernation (not suspend) is
// allowed.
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
  bool exitAccepted = true;
  bool powerStateChanges = true;
  bool suspendStateChanges = true;
  bool libraryLoads = true;
  // The library's answers; nullopt: the library lacks the function.
  std::optional<std::uint8_t> hibernateAllowed = 1;
  std::optional<std::uint8_t> suspendAllowed = 0;
  // IsPwrHibernateAllowed raises instead of answering.
  bool hibernateQueryThrows = false;

  // What happened.
  Calls calls;
  std::set<std::uintptr_t> openTokens;
  std::set<std::uintptr_t> loadedModules;

  std::uint32_t platformId() override {
    calls.push_back("platformId");
    return runtimePlatformId;
  }
  VersionAnswer getVersionEx() override {
    calls.push_back("getVersionEx");
    return version;
  }
  std::optional<TokenHandle> openProcessToken(std::uint32_t desiredAccess) override {
    calls.push_back("openProcessToken " + hex(desiredAccess));
    if (!tokenOpens) return std::nullopt;
    openTokens.insert(nextHandle_);
    return TokenHandle{nextHandle_++};
  }
  void closeHandle(TokenHandle token) override {
    calls.push_back("closeHandle");
    EXPECT_EQ(openTokens.erase(static_cast<std::uintptr_t>(token)), 1u) << "not an open token";
  }
  std::optional<Luid> lookupPrivilegeValue(const wchar_t* name) override {
    calls.push_back("lookupPrivilegeValue " + ascii(name));
    if (!privilegeKnown) return std::nullopt;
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
    return privilegeAdjusts;
  }
  bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) override {
    calls.push_back("exitWindowsEx " + std::to_string(flags) + " " + std::to_string(reason));
    return exitAccepted;
  }
  bool setSystemPowerState(bool suspend, bool force) override {
    calls.push_back("setSystemPowerState suspend=" + std::to_string(suspend) +
                    " force=" + std::to_string(force));
    return powerStateChanges;
  }
  bool setSuspendState(bool hibernate, bool force, bool wakeupEventsDisabled) override {
    calls.push_back("setSuspendState hibernate=" + std::to_string(hibernate) +
                    " force=" + std::to_string(force) +
                    " wakeupEventsDisabled=" + std::to_string(wakeupEventsDisabled));
    return suspendStateChanges;
  }
  void setThreadExecutionState(std::uint32_t flags) override {
    calls.push_back("setThreadExecutionState " + hex(flags));
  }
  std::optional<ModuleHandle> loadLibrary(const wchar_t* name) override {
    calls.push_back("loadLibrary " + ascii(name));
    if (!libraryLoads) return std::nullopt;
    loadedModules.insert(nextHandle_);
    return ModuleHandle{nextHandle_++};
  }
  BooleanProc getProcAddress(ModuleHandle module, const char* name) override {
    EXPECT_TRUE(loadedModules.count(static_cast<std::uintptr_t>(module))) << "not a loaded module";
    const std::string function = name;
    calls.push_back("getProcAddress " + function);
    std::optional<std::uint8_t> answer;
    if (function == "IsPwrHibernateAllowed") answer = hibernateAllowed;
    if (function == "IsPwrSuspendAllowed") answer = suspendAllowed;
    if (!answer) return {};
    const bool throws = hibernateQueryThrows && function == "IsPwrHibernateAllowed";
    return [this, function, value = *answer, throws]() -> std::uint8_t {
      calls.push_back(function + "()");
      if (throws) throw std::runtime_error("raised inside " + function);
      return value;
    };
  }
  void freeLibrary(ModuleHandle module) override {
    calls.push_back("freeLibrary");
    EXPECT_EQ(loadedModules.erase(static_cast<std::uintptr_t>(module)), 1u) << "not loaded";
  }

  static constexpr Luid kShutdownLuid{19, 0};

 private:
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
};
