// The program's own priorities against the system: started below normal, it runs at normal
// priority afterwards; a priority above normal is left as it is.
#include "app/win/process_priority_win.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The priorities this test process had before, given back afterwards.
class KeepsPriorities {
 public:
  KeepsPriorities() : cls_(GetPriorityClass(GetCurrentProcess())) {}
  KeepsPriorities(const KeepsPriorities&) = delete;
  KeepsPriorities& operator=(const KeepsPriorities&) = delete;
  ~KeepsPriorities() {
    SetPriorityClass(GetCurrentProcess(), cls_);
    SystemProcessPriority system;
    if (system.processMemoryPriority()) system.setProcessMemoryPriority(kMemoryPriorityNormal);
    if (system.threadMemoryPriority()) system.setThreadMemoryPriority(kMemoryPriorityNormal);
  }

 private:
  DWORD cls_;
};

TEST(SystemProcessPriority, BelowNormalBecomesNormalAboveNormalStays) {
  const struct {
    DWORD startedAt;
    DWORD afterwards;
  } cases[] = {
      {BELOW_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS},
      {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS},
      {NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS},
      {ABOVE_NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS},
  };
  const KeepsPriorities kept;
  SystemProcessPriority system;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startedAt);
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), c.startedAt));
    ASSERT_EQ(system.priorityClass(), c.startedAt);
    returnToNormalPriority(system);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), c.afterwards);
  }
}

// Windows 8 and later keep a memory priority per process and thread; the Task Scheduler's
// background priority lowers it. Where the system cannot read it, there is nothing to return.
TEST(SystemProcessPriority, ALowMemoryPriorityBecomesNormal) {
  const KeepsPriorities kept;
  SystemProcessPriority system;
  if (!system.processMemoryPriority() || !system.threadMemoryPriority())
    GTEST_SKIP() << "the system has no memory priority to read (Windows 7, Wine)";
  constexpr std::uint32_t kLow = 2;  // MEMORY_PRIORITY_LOW
  system.setProcessMemoryPriority(kLow);
  system.setThreadMemoryPriority(kLow);
  ASSERT_EQ(system.processMemoryPriority(), kLow);
  ASSERT_EQ(system.threadMemoryPriority(), kLow);
  returnToNormalPriority(system);
  EXPECT_EQ(system.processMemoryPriority(), kMemoryPriorityNormal);
  EXPECT_EQ(system.threadMemoryPriority(), kMemoryPriorityNormal);
}

}  // namespace
