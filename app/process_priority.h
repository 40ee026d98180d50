#pragma once
// The priorities the program runs at. Started below normal (the Task Scheduler's priority for
// background tasks, "start /low", a parent that runs low and passes its class on), the
// countdown, the notice and the save before the action would lag behind a game or an encode
// for a user who sees them as the program's own; so the program returns to normal priority as
// it starts, however it was started. A priority above normal is someone's choice and stays.
#include <cstdint>
#include <optional>

// The priority classes as the system numbers them (GetPriorityClass).
constexpr std::uint32_t kIdlePriorityClass = 0x00000040;         // IDLE_PRIORITY_CLASS
constexpr std::uint32_t kBelowNormalPriorityClass = 0x00004000;  // BELOW_NORMAL_PRIORITY_CLASS
constexpr std::uint32_t kNormalPriorityClass = 0x00000020;       // NORMAL_PRIORITY_CLASS
// Memory priorities run from 1 (very low) to 5, the normal one of every process and thread.
constexpr std::uint32_t kMemoryPriorityNormal = 5;  // MEMORY_PRIORITY_NORMAL

// The calls that read and set them, for the own process and the calling thread; win/ binds the
// system's.
class ProcessPriorityCalls {
 public:
  virtual ~ProcessPriorityCalls() = default;
  // The process's priority class; 0 where it cannot be read.
  virtual std::uint32_t priorityClass() = 0;
  virtual void setPriorityClass(std::uint32_t priorityClass) = 0;
  // The memory priority of the process and of the calling thread (Windows 8 and later); empty
  // where the system cannot read it.
  virtual std::optional<std::uint32_t> processMemoryPriority() = 0;
  virtual void setProcessMemoryPriority(std::uint32_t priority) = 0;
  virtual std::optional<std::uint32_t> threadMemoryPriority() = 0;
  virtual void setThreadMemoryPriority(std::uint32_t priority) = 0;
};

// A priority class below normal (idle, below normal) becomes normal, and so does a memory
// priority below normal, of the process and of the calling thread (which, called first thing,
// is the only one). The I/O priority has no documented call for a whole process: the plan's
// task asks the scheduler for normal I/O priority itself.
void returnToNormalPriority(ProcessPriorityCalls& calls);
