#pragma once
// Answers the rename step of a save (config/win/move_file_calls_win.h) for as long as the object
// lives, the way the system answers while another program holds a file for a moment, and the
// flush after it; keeps the steps in the order they came.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class RenameFault {
 public:
  // The answer to a call, given its number (0 for the first) and its target: an error code the
  // call fails with, or ERROR_SUCCESS to let the system rename.
  using Answer = std::function<DWORD(int call, const wchar_t* target)>;

  // The flush fails with flushError unless that is ERROR_SUCCESS.
  explicit RenameFault(Answer answer, DWORD flushError = ERROR_SUCCESS);
  RenameFault(const RenameFault&) = delete;
  RenameFault& operator=(const RenameFault&) = delete;
  ~RenameFault();

  // How often the save tried to rename.
  int calls() const { return calls_; }
  // "rename" for each rename that went through, "flush NAME" for each flush, NAME being the
  // name of the file flushed, in order.
  const std::vector<std::wstring>& steps() const { return steps_; }

 private:
  static BOOL WINAPI moveFileEx(LPCWSTR existing, LPCWSTR target, DWORD flags);
  static BOOL WINAPI flushFileBuffers(HANDLE file);

  Answer answer_;
  DWORD flushError_;
  int calls_ = 0;
  std::vector<std::wstring> steps_;
  BOOL(WINAPI* system_)(LPCWSTR, LPCWSTR, DWORD);
  BOOL(WINAPI* systemFlush_)(HANDLE);
};
