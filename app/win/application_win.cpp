#include "app/win/application_win.h"

#include <vector>

#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {
std::wstring& title() {
  static std::wstring value = L"Veskaro 2024";
  return value;
}

void report(HWND owner, const std::wstring& message) noexcept {
  try {
    MessageBoxW(owner, message.c_str(), applicationTitle().c_str(), MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxW(owner, L"Unbekannter Fehler", L"Fehler", MB_OK | MB_ICONERROR);
  }
}
}  // namespace

const std::wstring& applicationTitle() { return title(); }

void setApplicationTitle(std::wstring value) { title() = std::move(value); }

void showException(HWND owner, const std::exception& error) noexcept {
  try {
    report(owner, widen(error.what()));
  } catch (...) {
    report(owner, L"Unbekannter Fehler");
  }
}

void showUnknownException(HWND owner) noexcept { report(owner, L"Unbekannter Fehler"); }

std::wstring executableFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throwLastError("Der Programmpfad konnte nicht ermittelt werden");
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      return path.substr(0, path.find_last_of(L"\\/") + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}
