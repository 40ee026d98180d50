// The standard controls that report their mouse moves to the top-level window.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/win/control_classes_win.h"
#include "app/win/window_messages_win.h"

namespace {

std::vector<UINT> seenByEarlierProcedure;
WNDPROC procedureBeforeIt = nullptr;
std::vector<WPARAM> reportedMoves;

LRESULT CALLBACK earlierProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seenByEarlierProcedure.push_back(message);
  return CallWindowProcW(procedureBeforeIt, window, message, wParam, lParam);
}

LRESULT CALLBACK topLevelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kControlMouseMove) reportedMoves.push_back(wParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

// A procedure that replaced the control's before (another program's hook, an accessibility
// tool) still gets every message, the mouse moves included.
TEST(ControlClasses, ForwardingMouseMovesKeepsTheProcedureItReplaced) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = topLevelProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ControlClassesTestTop";
  RegisterClassExW(&wc);
  const HWND top = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                   nullptr, wc.hInstance, nullptr);
  ASSERT_NE(top, nullptr);
  const HWND button = CreateWindowExW(0, L"BUTTON", L"alt", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                      top, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(button, nullptr);
  procedureBeforeIt = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(earlierProcedure)));
  forwardMouseMoves(button);

  SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, 0);
  SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"neu"));
  wchar_t text[16] = {};
  GetWindowTextW(button, text, 16);
  DestroyWindow(top);

  EXPECT_EQ(reportedMoves, std::vector<WPARAM>{MK_LBUTTON});
  const auto saw = [](UINT message) {
    for (UINT m : seenByEarlierProcedure)
      if (m == message) return true;
    return false;
  };
  EXPECT_TRUE(saw(WM_MOUSEMOVE));
  EXPECT_TRUE(saw(WM_SETTEXT));
  EXPECT_STREQ(text, L"neu");
}

}  // namespace
