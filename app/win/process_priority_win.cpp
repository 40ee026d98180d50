#include "app/win/process_priority_win.h"

#include <windows.h>

namespace {

static_assert(kIdlePriorityClass == IDLE_PRIORITY_CLASS);
static_assert(kBelowNormalPriorityClass == BELOW_NORMAL_PRIORITY_CLASS);
static_assert(kNormalPriorityClass == NORMAL_PRIORITY_CLASS);
static_assert(kMemoryPriorityNormal == MEMORY_PRIORITY_NORMAL);

// MEMORY_PRIORITY_INFORMATION, which the headers declare only for programs that need Windows 8.
struct MemoryPriorityInformation {
  ULONG MemoryPriority;
};

using ProcessInformationFunction = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);
using ThreadInformationFunction = BOOL(WINAPI*)(HANDLE, THREAD_INFORMATION_CLASS, LPVOID, DWORD);

// kernel32 is loaded in every process; a function it lacks (before Windows 8) is null.
template <typename Function>
Function kernelFunction(const char* name) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)))
                : nullptr;
}

std::optional<std::uint32_t> readMemoryPriority(bool ofThread) {
  MemoryPriorityInformation information{};
  BOOL read = FALSE;
  if (ofThread) {
    if (const auto get = kernelFunction<ThreadInformationFunction>("GetThreadInformation"))
      read = get(GetCurrentThread(), ThreadMemoryPriority, &information, sizeof information);
  } else if (const auto get = kernelFunction<ProcessInformationFunction>("GetProcessInformation")) {
    read = get(GetCurrentProcess(), ProcessMemoryPriority, &information, sizeof information);
  }
  if (!read) return std::nullopt;
  return information.MemoryPriority;
}

void writeMemoryPriority(bool ofThread, std::uint32_t priority) {
  MemoryPriorityInformation information{priority};
  if (ofThread) {
    if (const auto set = kernelFunction<ThreadInformationFunction>("SetThreadInformation"))
      set(GetCurrentThread(), ThreadMemoryPriority, &information, sizeof information);
  } else if (const auto set = kernelFunction<ProcessInformationFunction>("SetProcessInformation")) {
    set(GetCurrentProcess(), ProcessMemoryPriority, &information, sizeof information);
  }
}

}  // namespace

std::uint32_t SystemProcessPriority::priorityClass() {
  return GetPriorityClass(GetCurrentProcess());
}

void SystemProcessPriority::setPriorityClass(std::uint32_t priorityClass) {
  // The class sets the CPU priority alone ("*_PRIORITY_CLASS values affect the CPU scheduling
  // priority of the process", Microsoft's documentation of SetPriorityClass); the memory
  // priority is a setting of its own. A refusal leaves the program as it was started.
  SetPriorityClass(GetCurrentProcess(), priorityClass);
}

std::optional<std::uint32_t> SystemProcessPriority::processMemoryPriority() {
  return readMemoryPriority(false);
}

void SystemProcessPriority::setProcessMemoryPriority(std::uint32_t priority) {
  writeMemoryPriority(false, priority);
}

std::optional<std::uint32_t> SystemProcessPriority::threadMemoryPriority() {
  return readMemoryPriority(true);
}

void SystemProcessPriority::setThreadMemoryPriority(std::uint32_t priority) {
  writeMemoryPriority(true, priority);
}
