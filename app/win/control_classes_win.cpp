#include "app/win/control_classes_win.h"

#include <windowsx.h>

#include "app/win/window_messages_win.h"

#include "common/texts.h"
#include "common/win/win_error_win.h"

namespace {

// Window extra bytes of both classes.
constexpr int kFontSlot = 0;
constexpr int kFrameSlot = 1;
constexpr int kIconSlot = 1;
constexpr int kIconSizeSlot = 2;
constexpr int kSlotCount = 3;

LONG_PTR slot(HWND window, int index) {
  return GetWindowLongPtrW(window, index * sizeof(LONG_PTR));
}
void setSlot(HWND window, int index, LONG_PTR value) {
  SetWindowLongPtrW(window, index * sizeof(LONG_PTR), value);
}

void reportMouseMove(HWND control, WPARAM keys) {
  SendMessageW(GetAncestor(control, GA_ROOT), kControlMouseMove, keys,
               reinterpret_cast<LPARAM>(control));
}

// Messages a container passes on to the top-level window, which handles all control events.
bool forwardedToTopLevel(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSCROLLBAR:
    case WM_DRAWITEM:
      return true;
    default:
      return false;
  }
}

void paintPanel(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  wchar_t text[256];
  const int length = GetWindowTextW(window, text, 256);
  if (length > 0) {
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(slot(window, kFontSlot)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, text, length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
  EndPaint(window, &ps);
}

void paintFrame(HWND window, int width) {
  HDC dc = GetWindowDC(window);
  RECT r;
  GetWindowRect(window, &r);
  OffsetRect(&r, -r.left, -r.top);
  for (int i = 0; i < width; ++i) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
  }
  ReleaseDC(window, dc);
}

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (forwardedToTopLevel(message))
    return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      const int frame = static_cast<int>(slot(window, kFrameSlot));
      RECT* client = reinterpret_cast<RECT*>(lParam);  // first rectangle in both forms
      InflateRect(client, -frame, -frame);
      return result;
    }
    case WM_NCPAINT:
      paintFrame(window, static_cast<int>(slot(window, kFrameSlot)));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paintPanel(window);
      return 0;
    case WM_SETFONT:
      setSlot(window, kFontSlot, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return slot(window, kFontSlot);
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_MOUSEMOVE:
      reportMouseMove(window, wParam);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the mouse belongs to the title bar beneath
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      const int size = static_cast<int>(slot(window, kIconSizeSlot));
      if (HICON icon = reinterpret_cast<HICON>(slot(window, kIconSlot))) {
        DrawIconEx(dc, (client.right - size) / 2, (client.bottom - size) / 2, icon, size, size, 0,
                   nullptr, DI_NORMAL);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      reportMouseMove(window, wParam);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Takes the place of a standard control's window procedure and passes every message on to the
// procedure it replaced, kept in the control's user data (forwardMouseMoves installs it right
// after the control is created, so the procedure it replaces is the class's own or whatever
// replaced that before). The common controls' subclassing would instead look its chain up in a
// window property with every message, a call into the window server under Wine, and the
// progress bar gets messages on every tick of the countdown.
LRESULT CALLBACK mouseMoveProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_MOUSEMOVE) reportMouseMove(window, wParam);
  // "If the context menu is generated from the keyboard—for example, if the user types
  // SHIFT+F10—then the x- and y-coordinates are -1" (WM_CONTEXTMENU). A right-click keeps the
  // control's own menu.
  if (message == WM_CONTEXTMENU && GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1)
    return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return CallWindowProcW(previous, window, message, wParam, lParam);
}

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = kSlotCount * sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throwLastError(IDS_CONTROL_CLASS_FAILED);
}

}  // namespace

void registerControlClasses(HINSTANCE instance) {
  registerClass(instance, kPanelClass, panelProc);
  registerClass(instance, kPictureClass, pictureProc);
}

void setPanelFrame(HWND panel, int width) {
  if (slot(panel, kFrameSlot) == width) return;  // no frame to change
  setSlot(panel, kFrameSlot, width);
  SetWindowPos(panel, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void setPicture(HWND picture, HICON icon, int size) {
  setSlot(picture, kIconSlot, reinterpret_cast<LONG_PTR>(icon));
  setSlot(picture, kIconSizeSlot, size);
  InvalidateRect(picture, nullptr, TRUE);
}

void forwardMouseMoves(HWND control) {
  // The user data of a standard control is the program's to use; the procedure to pass messages
  // on to is stored there before messages can reach the new one.
  SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mouseMoveProc));
}
