#pragma once
// Keeping the frameless window reachable: pulling it back on screen and snapping it to the
// edges of the work area.
#include "app/geometry.h"

// The window and screen as the pull-back sees them. setLeft/setTop move the window the way
// the real window does, so the screen snap applies to them as well.
class ScreenWindow {
 public:
  virtual ~ScreenWindow() = default;
  virtual Rect bounds() const = 0;
  // Work area (screen without task bars) of the monitor nearest to the window, as it is now.
  virtual Rect nearestWorkArea() const = 0;
  // Width of the whole virtual desktop over all monitors.
  virtual int desktopWidth() const = 0;
  virtual void setLeft(int left) = 0;
  virtual void setTop(int top) = 0;
};

// Moves the window so that at least kVisibleMargin pixels stay reachable; the comparisons are
// strict, and a pulled-back left or top is measured from the coordinate origin.
void pullOnScreen(ScreenWindow& window);

constexpr int kVisibleMargin = 64;
constexpr int kSnapDistance = 24;

// Where a window of the given size lands when moved to target: edges closer than
// kSnapDistance to the work area's edges snap to them (left, top, right, bottom, in this
// order). A move to exactly 0, 0 is left alone.
Point snapToWorkArea(Point target, Size size, const Rect& workArea);
