#include "tests/config/win/rename_fault_win.h"

#include <utility>

#include "config/win/move_file_calls_win.h"

namespace {
RenameFault* active = nullptr;  // the tests run on one thread
}  // namespace

RenameFault::RenameFault(Answer answer, DWORD flushError)
    : answer_(std::move(answer)),
      flushError_(flushError),
      system_(moveFileCalls().moveFileEx),
      systemFlush_(moveFileCalls().flushFileBuffers) {
  active = this;
  moveFileCalls().moveFileEx = &RenameFault::moveFileEx;
  moveFileCalls().flushFileBuffers = &RenameFault::flushFileBuffers;
}

RenameFault::~RenameFault() {
  moveFileCalls().moveFileEx = system_;
  moveFileCalls().flushFileBuffers = systemFlush_;
  active = nullptr;
}

BOOL WINAPI RenameFault::flushFileBuffers(HANDLE file) {
  try {
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH * 2, FILE_NAME_NORMALIZED);
    std::wstring name(path, length < MAX_PATH * 2 ? length : 0);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    active->steps_.push_back(L"flush " + name);
  } catch (...) {
    // No exception crosses into the file layer's C-style call.
  }
  if (active->flushError_ == ERROR_SUCCESS) return active->systemFlush_(file);
  SetLastError(active->flushError_);
  return FALSE;
}

BOOL WINAPI RenameFault::moveFileEx(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  DWORD error = ERROR_GEN_FAILURE;
  try {
    error = active->answer_(active->calls_++, target);
  } catch (...) {
    // No exception crosses into the file layer's C-style call; the save sees a failure.
  }
  if (error == ERROR_SUCCESS) {
    const BOOL moved = active->system_(existing, target, flags);
    if (moved) {
      try {
        active->steps_.push_back(L"rename");
      } catch (...) {
      }
    }
    return moved;
  }
  SetLastError(error);
  return FALSE;
}
