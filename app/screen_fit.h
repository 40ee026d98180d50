#pragma once
// Keeping the frameless window reachable: pulling it back on screen and snapping it to the
// edges of the work area.
#include "common/geometry.h"

// A monitor's whole area and its work area (the area without task bars), in screen pixels.
struct MonitorAreas {
  Rect monitor;
  Rect workArea;
};

// The window and screen as the pull-back sees them. setLeft/setTop move the window the way
// the real window does, so the screen snap applies to them as well.
class ScreenWindow {
 public:
  virtual ~ScreenWindow() = default;
  virtual Rect bounds() const = 0;
  // The monitor nearest to the window, as it is now.
  virtual MonitorAreas nearestMonitor() const = 0;
  // The right edge of the whole virtual desktop over all monitors.
  virtual int desktopRight() const = 0;
  // Whether any monitor lies under some part of that area.
  virtual bool anyMonitorUnder(const Rect& area) const = 0;
  virtual void setLeft(int left) = 0;
  virtual void setTop(int top) = 0;
};

// Moves the window so that at least kVisibleMargin pixels stay reachable. The comparisons are
// strict, and each rule works in the coordinates of the monitor nearest to the window (looked
// up afresh for each rule): a pulled-back left or top is measured from that monitor's top-left
// corner, the bottom limit is its work area's height below the monitor's top, and the right
// limit is the virtual desktop's right edge. On a monitor at the origin this keeps 64 pixels
// inside the left and top screen edges, the left edge 64 pixels inside the desktop's right
// edge and the top 64 pixels above the bottom of the work area. Where monitors of different
// sizes and places leave gaps in the desktop, these rules can leave the window over no monitor
// at all; a last rule then moves it onto the work area of the nearest monitor, as little as
// it takes to show kVisibleMargin pixels each way.
void pullOnScreen(ScreenWindow& window);

constexpr int kVisibleMargin = 64;
constexpr int kSnapDistance = 24;

// Where a window of the given size lands when moved to target: edges closer than
// kSnapDistance to the work area's edges snap to them (left, top, right, bottom, in this
// order). A move to exactly 0, 0 is left alone.
Point snapToWorkArea(Point target, Size size, const Rect& workArea);
