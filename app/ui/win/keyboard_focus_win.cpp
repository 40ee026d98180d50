#include "app/ui/win/keyboard_focus_win.h"

namespace {

// Whether the control can take the focus now: still a control of that window, shown, enabled.
bool canTakeFocus(HWND window, HWND control) {
  return control && IsChild(window, control) && IsWindowVisible(control) &&
         IsWindowEnabled(control);
}

}  // namespace

void KeptFocus::keep() {
  const HWND focus = GetFocus();
  if (focus && IsChild(window_, focus)) kept_ = focus;
}

void KeptFocus::onActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) keep();
}

void KeptFocus::onSetFocus() {
  // "If the window is being activated and is not minimized, the DefWindowProc function sets the
  // keyboard focus to the window" (Microsoft's documentation of WM_ACTIVATE), where Space and
  // Enter do nothing: the focus goes on to the control, as the dialog manager does it.
  if (const HWND control = target()) SetFocus(control);
}

void KeptFocus::onSize(WPARAM wParam) {
  if (wParam == SIZE_MINIMIZED) keep();
}

void KeptFocus::focus(HWND control) {
  kept_ = control;
  if (GetActiveWindow() == window_) SetFocus(control);
}

HWND KeptFocus::target() const {
  if (canTakeFocus(window_, kept_)) return kept_;
  // The first control that Tab would reach: "If this parameter is NULL, the function uses the
  // last (or first) control in the dialog box as the starting point for the search" (the
  // documentation of GetNextDlgTabItem), which skips what is hidden, disabled or no tab stop.
  const HWND first = GetNextDlgTabItem(window_, nullptr, FALSE);
  return canTakeFocus(window_, first) ? first : nullptr;
}

void initializeKeyboardCues(HWND window) {
  // "If the low-order word of wParam is UIS_INITIALIZE, the system will send the
  // WM_UPDATEUISTATE message with a UI state based on the last input event. For example, if the
  // last input came from the mouse, the system will hide the keyboard cues. And, if the last
  // input came from the keyboard, the system will show the keyboard cues." (WM_CHANGEUISTATE)
  SendMessageW(window, WM_CHANGEUISTATE,
               MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

void showKeyboardCuesFor(HWND topLevel, const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return;
  WORD cues = 0;
  switch (message.wParam) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      cues = UISF_HIDEFOCUS;
      break;
    case VK_MENU:
      cues = UISF_HIDEFOCUS | UISF_HIDEACCEL;
      break;
    default:
      return;
  }
  // The top-level window passes the change to all its controls; a state that is already so
  // sends nothing.
  SendMessageW(topLevel, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, cues), 0);
}
