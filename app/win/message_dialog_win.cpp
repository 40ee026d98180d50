#include "app/win/message_dialog_win.h"

#include <utility>

namespace {

// The box being shown by this thread and the window it is to be centred over. A CBT hook sees
// the box activate before it is first drawn, the one moment to move it without a flicker.
thread_local HHOOK activeHook = nullptr;
thread_local HWND centerOver = nullptr;

void centerOnWorkArea(HWND box, HWND owner) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info)) return;
  RECT r;
  GetWindowRect(box, &r);
  const RECT& area = info.rcWork;
  const int left = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
  const int top = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
  SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK centeringHook(int code, WPARAM wParam, LPARAM lParam) noexcept {
  HHOOK hook = activeHook;
  if (code == HCBT_ACTIVATE && hook) {
    activeHook = nullptr;
    UnhookWindowsHookEx(hook);
    centerOnWorkArea(reinterpret_cast<HWND>(wParam), centerOver);
    return 0;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

// Removes the hook if the box never activated.
class CenteringHook {
 public:
  explicit CenteringHook(HWND owner) {
    centerOver = owner;
    activeHook = SetWindowsHookExW(WH_CBT, centeringHook, nullptr, GetCurrentThreadId());
  }
  CenteringHook(const CenteringHook&) = delete;
  CenteringHook& operator=(const CenteringHook&) = delete;
  ~CenteringHook() {
    if (activeHook) UnhookWindowsHookEx(std::exchange(activeHook, nullptr));
  }
};

}  // namespace

void showMessageCentered(HWND owner, const std::wstring& text, const std::wstring& caption) {
  CenteringHook hook(owner);
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
}
