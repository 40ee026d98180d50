#pragma once
// The window procedure of the program's own windows (the main window and the notice). It binds
// a window to the object that handles its messages, which CreateWindowExW received as its
// creation parameter, and is the one place where errors of the handlers end: they are reported
// with the standard error report and the program carries on. No exception leaves it.
#include <windows.h>

#include <exception>

#include "app/ui/win/application_win.h"

// Owner has a member window_ (set on WM_NCCREATE) and a member function
// LRESULT handleMessage(UINT, WPARAM, LPARAM); it declares this template its friend.
template <typename Owner>
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  Owner* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  try {
    return self->handleMessage(message, wParam, lParam);
  } catch (const std::exception& error) {
    showException(window, error);
  } catch (...) {
    showUnknownException(window);
  }
  return 0;
}
