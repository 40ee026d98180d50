#pragma once
// What assistive tools see of a window: the name a screen reader reads through Active
// Accessibility, the pixels a text is drawn in, and a dark contrast scheme for the test's
// session.
#include <windows.h>

#include <string>
#include <vector>

// get_accName of the control's client object, as a screen reader asks for it
// (AccessibleObjectFromWindow); "(none)" where there is no name, "(error …)" where it fails.
// The calling thread must have COM initialised where the window belongs to another thread.
std::wstring accessibleName(HWND control);

// How many pixels of the control, as it shows on the screen, are close to the colour, counted
// from the column `fromX` of its client area on (so that a check box's box can be left out).
int pixelsNear(HWND control, COLORREF colour, int fromX = 0);

// The captions among the window's children (static texts with a text, check boxes and radio
// buttons; shown and enabled) of which fewer than a few pixels are near the colour: the texts a
// user of that colour scheme cannot read.
std::vector<std::wstring> captionsNotIn(HWND window, COLORREF colour);

// A dark contrast scheme for every window of the session while it lives: black faces and
// windows, yellow text, grey frames; the colours before it come back at its end. The system
// sends WM_SYSCOLORCHANGE to every top-level window as the scheme comes and goes.
class DarkScheme {
 public:
  static constexpr COLORREF kText = RGB(255, 255, 0);
  DarkScheme();
  DarkScheme(const DarkScheme&) = delete;
  DarkScheme& operator=(const DarkScheme&) = delete;
  ~DarkScheme();

 private:
  static constexpr int kCount = 12;
  int elements_[kCount];
  COLORREF before_[kCount];
};
