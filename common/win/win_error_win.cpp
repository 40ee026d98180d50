#include "common/win/win_error_win.h"

#include "common/digits.h"
#include "common/texts.h"
#include "common/win/wide_string_win.h"

std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  if (text.empty()) {
    // An HRESULT reads as the hexadecimal number its documentation gives it.
    return formatText(IDS_ERROR_CODE,
                      {code >= 0x80000000u ? hexadecimal(code) : std::to_string(code)});
  }
  return narrow(text);
}

WinError::WinError(const std::string& what, DWORD code)
    : ProgramError(formatText(IDS_SYSTEM_FAILURE, {what, systemMessage(code)})), code_(code) {}

void throwLastError(int textId, std::initializer_list<std::string_view> arguments) {
  const DWORD code = GetLastError();
  throw WinError(formatText(textId, arguments), code);
}

void checkHresult(HRESULT result, const std::string& what) {
  if (FAILED(result)) throw WinError(what, static_cast<DWORD>(result));
}
