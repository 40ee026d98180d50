#include "common/win/process_end_win.h"

namespace {

// Runs on a thread of the pool; only posts, never blocks or throws.
VOID CALLBACK processEnded(PVOID context, BOOLEAN) noexcept {
  const ProcessEndReport& report = *static_cast<const ProcessEndReport*>(context);
  PostMessageW(report.window, report.message, report.generation, 0);
}

}  // namespace

UniqueProcessEndWait postWhenProcessEnds(HANDLE process, const ProcessEndReport& report) {
  HANDLE wait = nullptr;
  // The pool's callback only reads the report; const is taken away for the system's PVOID.
  if (!RegisterWaitForSingleObject(&wait, process, processEnded,
                                   const_cast<ProcessEndReport*>(&report), INFINITE,
                                   WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD))
    return UniqueProcessEndWait();
  return UniqueProcessEndWait(wait);
}
