#pragma once
// Answers the rename step of a save (config/win/move_file_calls_win.h) for as long as the object
// lives, the way the system answers while another program holds a file for a moment.
#include <windows.h>

#include <functional>

class RenameFault {
 public:
  // The answer to a call, given its number (0 for the first) and its target: an error code the
  // call fails with, or ERROR_SUCCESS to let the system rename.
  using Answer = std::function<DWORD(int call, const wchar_t* target)>;

  explicit RenameFault(Answer answer);
  RenameFault(const RenameFault&) = delete;
  RenameFault& operator=(const RenameFault&) = delete;
  ~RenameFault();

  // How often the save tried to rename.
  int calls() const { return calls_; }

 private:
  static BOOL WINAPI moveFileEx(LPCWSTR existing, LPCWSTR target, DWORD flags);

  Answer answer_;
  int calls_ = 0;
  BOOL(WINAPI* system_)(LPCWSTR, LPCWSTR, DWORD);
};
