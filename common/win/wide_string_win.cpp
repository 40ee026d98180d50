#include "common/win/wide_string_win.h"

#include <windows.h>

#include "common/texts.h"

namespace {
[[noreturn]] void invalidText() { throw TextConversionError(text(IDS_TEXT_NOT_UNICODE)); }
}  // namespace

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length == 0) invalidText();
  std::wstring result(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, result.data(), length);
  return result;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  // WC_ERR_INVALID_CHARS (Vista and later) refuses a lone surrogate instead of replacing it.
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, nullptr,
                                         0, nullptr, nullptr);
  if (length == 0) invalidText();
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, result.data(), length,
                      nullptr, nullptr);
  return result;
}
