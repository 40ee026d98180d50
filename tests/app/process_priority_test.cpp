// Started below normal, the program returns to normal priority; above normal stays as chosen.
#include "app/process_priority.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FakePriorities final : public ProcessPriorityCalls {
 public:
  std::uint32_t cls = kNormalPriorityClass;
  std::optional<std::uint32_t> processMemory = kMemoryPriorityNormal;
  std::optional<std::uint32_t> threadMemory = kMemoryPriorityNormal;
  std::vector<std::string> set;

  std::uint32_t priorityClass() override { return cls; }
  void setPriorityClass(std::uint32_t value) override {
    set.push_back("class " + std::to_string(value));
  }
  std::optional<std::uint32_t> processMemoryPriority() override { return processMemory; }
  void setProcessMemoryPriority(std::uint32_t value) override {
    set.push_back("process memory " + std::to_string(value));
  }
  std::optional<std::uint32_t> threadMemoryPriority() override { return threadMemory; }
  void setThreadMemoryPriority(std::uint32_t value) override {
    set.push_back("thread memory " + std::to_string(value));
  }
};

TEST(ProcessPriority, BelowNormalBecomesNormalAndAboveStays) {
  constexpr std::uint32_t kAboveNormal = 0x00008000;
  constexpr std::uint32_t kHigh = 0x00000080;
  const std::string normalClass = "class 32";
  struct Case {
    const char* name;
    std::uint32_t cls;
    std::optional<std::uint32_t> processMemory, threadMemory;
    std::vector<std::string> set;
  };
  const Case cases[] = {
      // The Task Scheduler's default priority 7: below normal, low memory priority.
      {"a background task",
       kBelowNormalPriorityClass,
       2,
       2,
       {normalClass, "process memory 5", "thread memory 5"}},
      {"idle", kIdlePriorityClass, 5, 5, {normalClass}},
      {"normal", kNormalPriorityClass, 5, 5, {}},
      {"above normal, chosen", kAboveNormal, 5, 5, {}},
      {"high, chosen", kHigh, 5, 5, {}},
      {"normal class, memory below normal", kNormalPriorityClass, 4, 5, {"process memory 5"}},
      {"the thread's memory alone", kNormalPriorityClass, 5, 1, {"thread memory 5"}},
      // Before Windows 8 there is no memory priority to read.
      {"no memory priority", kBelowNormalPriorityClass, std::nullopt, std::nullopt, {normalClass}},
      {"a class that cannot be read", 0, 5, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePriorities calls;
    calls.cls = c.cls;
    calls.processMemory = c.processMemory;
    calls.threadMemory = c.threadMemory;
    returnToNormalPriority(calls);
    EXPECT_EQ(calls.set, c.set);
  }
}

}  // namespace
