#pragma once
// Platform failures become exceptions carrying the system's own message text.
#include <windows.h>

#include <string>

#include "common/program_error.h"

class WinError : public ProgramError {
 public:
  WinError(const std::string& what, DWORD code);
  DWORD code() const { return code_; }

 private:
  DWORD code_;
};

// Throws WinError for GetLastError(): what the program tried to do (a text of the string
// table) with the system's reason.
[[noreturn]] void throwLastError(const std::string& what);
// Throws WinError for a failed HRESULT.
void checkHresult(HRESULT result, const std::string& what);
// The system's text for an error code, in UTF-8, without the trailing line break.
std::string systemMessage(DWORD code);
