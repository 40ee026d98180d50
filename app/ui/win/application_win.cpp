#include "app/ui/win/application_win.h"

#include <vector>

#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {
std::wstring& title() {
  static std::wstring value = wideText(IDS_TITLE);
  return value;
}

// For when nothing else works (no memory left, say): texts straight from the string table into
// buffers of their own, without allocating anything.
void lastResortReport(HWND owner) noexcept {
  wchar_t message[128] = {};
  wchar_t caption[64] = {};
  LoadStringW(GetModuleHandleW(nullptr), IDS_UNKNOWN_ERROR, message, 128);
  LoadStringW(GetModuleHandleW(nullptr), IDS_ERROR_CAPTION, caption, 64);
  MessageBoxW(owner, message, caption, MB_OK | MB_ICONERROR);
}

void report(HWND owner, const std::wstring& message) noexcept {
  try {
    MessageBoxW(owner, message.c_str(), applicationTitle().c_str(), MB_OK | MB_ICONERROR);
  } catch (...) {
    lastResortReport(owner);
  }
}
}  // namespace

const std::wstring& applicationTitle() { return title(); }

void setApplicationTitle(std::wstring value) { title() = std::move(value); }

void showException(HWND owner, const std::exception& error) noexcept {
  try {
    report(owner, widen(error.what()));
  } catch (...) {
    showUnknownException(owner);
  }
}

void showUnknownException(HWND owner) noexcept {
  try {
    report(owner, wideText(IDS_UNKNOWN_ERROR));
  } catch (...) {
    lastResortReport(owner);
  }
}

std::wstring executableFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throwLastError(IDS_PROGRAM_PATH_UNKNOWN);
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      return path.substr(0, path.find_last_of(L"\\/") + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}
