#include "common/win/unbiased_clock_win.h"

#include <windows.h>

namespace {
using QueryUnbiasedInterruptTimeFn = BOOL(WINAPI*)(PULONGLONG);
}

std::uint64_t unbiasedMilliseconds() {
  // Present from Windows 7 on; Vista falls back to the tick count, which also counts sleep.
  static const auto query = reinterpret_cast<QueryUnbiasedInterruptTimeFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryUnbiasedInterruptTime")));
  ULONGLONG hundredNanoseconds = 0;
  if (query && query(&hundredNanoseconds)) return hundredNanoseconds / 10000;
  return GetTickCount64();
}
