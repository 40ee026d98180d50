#pragma once
// The own process's priorities through the system's calls; the memory priority's (Windows 8
// and later) looked up at run time.
#include "app/process_priority.h"

class SystemProcessPriority final : public ProcessPriorityCalls {
 public:
  std::uint32_t priorityClass() override;
  void setPriorityClass(std::uint32_t priorityClass) override;
  std::optional<std::uint32_t> processMemoryPriority() override;
  void setProcessMemoryPriority(std::uint32_t priority) override;
  std::optional<std::uint32_t> threadMemoryPriority() override;
  void setThreadMemoryPriority(std::uint32_t priority) override;
};
