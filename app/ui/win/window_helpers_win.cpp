#include "app/ui/win/window_helpers_win.h"

#include "common/texts.h"
#include "common/win/win_error_win.h"

HINSTANCE moduleInstance() { return GetModuleHandleW(nullptr); }

std::wstring windowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT monitorWorkArea(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

UniqueFont createTahoma(int pixelHeight, int weight) {
  UniqueFont font(CreateFontW(-pixelHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
  if (!font) throwLastError(IDS_FONT_FAILED);
  return font;
}

bool thisProgramInFront() {
  const HWND foreground = GetForegroundWindow();
  return foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId();
}
