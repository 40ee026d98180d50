#include "app/win/message_loop_win.h"

#include "app/ui/win/keyboard_focus_win.h"

bool handleDialogKeys(HWND window, MSG& message) {
  showKeyboardCuesFor(window, message);
  // The context-menu key asks the focused control for its menu as Shift+F10 does. Windows'
  // DefWindowProc makes WM_CONTEXTMENU of its release ("generated when the user presses and
  // releases the VK_APPS key", WM_CONTEXTMENU); Wine's does not. Sent here and the release kept
  // from DefWindowProc, the menu comes once on both.
  if (message.message == WM_KEYUP && message.wParam == VK_APPS &&
      (message.hwnd == window || IsChild(window, message.hwnd))) {
    SendMessageW(message.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(message.hwnd),
                 MAKELPARAM(-1, -1));
    return true;
  }
  // Enter on a focused push button presses it, as Space does; a window that is not a dialog
  // has no default button to send it to otherwise.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
      IsChild(window, message.hwnd) &&
      (SendMessageW(message.hwnd, WM_GETDLGCODE, 0, 0) &
       (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  return IsDialogMessageW(window, &message) != FALSE;
}

int runMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    const HWND topLevel = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (topLevel && handleDialogKeys(topLevel, message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
