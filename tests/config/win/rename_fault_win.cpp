#include "tests/config/win/rename_fault_win.h"

#include <utility>

#include "config/win/move_file_calls_win.h"

namespace {
RenameFault* active = nullptr;  // the tests run on one thread
}  // namespace

RenameFault::RenameFault(Answer answer)
    : answer_(std::move(answer)), system_(moveFileCalls().moveFileEx) {
  active = this;
  moveFileCalls().moveFileEx = &RenameFault::moveFileEx;
}

RenameFault::~RenameFault() {
  moveFileCalls().moveFileEx = system_;
  active = nullptr;
}

BOOL WINAPI RenameFault::moveFileEx(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  DWORD error = ERROR_GEN_FAILURE;
  try {
    error = active->answer_(active->calls_++, target);
  } catch (...) {
    // No exception crosses into the file layer's C-style call; the save sees a failure.
  }
  if (error == ERROR_SUCCESS) return active->system_(existing, target, flags);
  SetLastError(error);
  return FALSE;
}
