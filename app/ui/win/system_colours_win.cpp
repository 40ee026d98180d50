#include "app/ui/win/system_colours_win.h"

namespace {

struct ColourChange {
  UINT message;
};

BOOL CALLBACK passOn(HWND child, LPARAM param) {
  SendMessageW(child, reinterpret_cast<const ColourChange*>(param)->message, 0, 0);
  return TRUE;
}

}  // namespace

LRESULT faceColours(HDC dc) {
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  // The system's brushes follow the system's colours: "System color brushes track changes in
  // system colors" (Microsoft's documentation of GetSysColorBrush).
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void followColourChange(HWND window, UINT message) {
  // Microsoft's documentation of WM_SYSCOLORCHANGE: "Top level windows that use common controls
  // must forward the WM_SYSCOLORCHANGE message to the controls; otherwise, the controls will
  // not be notified of the color change." Every child gets it. WM_THEMECHANGED needs no passing
  // on: the system sends it to every window itself.
  if (message == WM_SYSCOLORCHANGE) {
    const ColourChange change{message};
    EnumChildWindows(window, passOn, reinterpret_cast<LPARAM>(&change));
  }
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
