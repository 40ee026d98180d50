#pragma once
// Platform failures become exceptions carrying the system's own message text.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/program_error.h"

class WinError : public ProgramError {
 public:
  WinError(const std::string& what, DWORD code);
  DWORD code() const { return code_; }

 private:
  DWORD code_;
};

// Throws WinError for GetLastError(): what the program tried to do (the string table's text of
// that id, its placeholders filled with the arguments) with the system's reason. The error code
// is read first thing, before loading and converting the text can change it.
[[noreturn]] void throwLastError(int textId,
                                 std::initializer_list<std::string_view> arguments = {});
// Throws WinError for a failed HRESULT.
void checkHresult(HRESULT result, const std::string& what);
// The system's text for an error code, in UTF-8, without the trailing line break.
std::string systemMessage(DWORD code);
