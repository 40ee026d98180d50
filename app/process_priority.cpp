#include "app/process_priority.h"

void returnToNormalPriority(ProcessPriorityCalls& calls) {
  const std::uint32_t priorityClass = calls.priorityClass();
  if (priorityClass == kIdlePriorityClass || priorityClass == kBelowNormalPriorityClass)
    calls.setPriorityClass(kNormalPriorityClass);
  // The memory priority says which pages the memory manager trims first from a working set; a
  // program that waits for hours in the background would find its window paged out when its
  // last minute comes.
  if (const std::optional<std::uint32_t> memory = calls.processMemoryPriority();
      memory && *memory < kMemoryPriorityNormal)
    calls.setProcessMemoryPriority(kMemoryPriorityNormal);
  if (const std::optional<std::uint32_t> memory = calls.threadMemoryPriority();
      memory && *memory < kMemoryPriorityNormal)
    calls.setThreadMemoryPriority(kMemoryPriorityNormal);
}
