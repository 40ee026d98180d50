#include "app/screen_fit.h"

#include <algorithm>
#include <cstdlib>

void pullOnScreen(ScreenWindow& window) {
  Rect r = window.bounds();
  MonitorAreas screen = window.nearestMonitor();
  if (r.left + r.width() < screen.workArea.left + kVisibleMargin)
    window.setLeft(screen.monitor.left + kVisibleMargin - r.width());

  r = window.bounds();
  const int desktopRight = window.desktopRight();
  if (r.left + kVisibleMargin > desktopRight) window.setLeft(desktopRight - kVisibleMargin);

  r = window.bounds();
  screen = window.nearestMonitor();
  if (r.top + r.height() < screen.workArea.top + kVisibleMargin)
    window.setTop(screen.monitor.top + kVisibleMargin - r.height());

  r = window.bounds();
  screen = window.nearestMonitor();
  // The work area's height below the monitor's top, not the work area's bottom: with a task bar
  // at the top the lowest top stays where it is on a monitor without one.
  const int lowestBottom = screen.monitor.top + screen.workArea.height();
  if (lowestBottom < r.top + kVisibleMargin) window.setTop(lowestBottom - kVisibleMargin);

  r = window.bounds();
  if (window.anyMonitorUnder(r)) return;
  const Rect work = window.nearestMonitor().workArea;
  const int left = std::clamp(r.left, work.left + kVisibleMargin - r.width(),
                              std::max(work.left, work.right - kVisibleMargin));
  const int top = std::clamp(r.top, work.top + kVisibleMargin - r.height(),
                             std::max(work.top, work.bottom - kVisibleMargin));
  if (left != r.left) window.setLeft(left);
  if (top != r.top) window.setTop(top);
}

Point snapToWorkArea(Point target, Size size, const Rect& workArea) {
  if (target.x == 0 && target.y == 0) return target;
  if (std::abs(target.x - workArea.left) < kSnapDistance) target.x = workArea.left;
  if (std::abs(target.y - workArea.top) < kSnapDistance) target.y = workArea.top;
  if (std::abs(target.x + size.width - workArea.right) < kSnapDistance)
    target.x = workArea.right - size.width;
  if (std::abs(target.y + size.height - workArea.bottom) < kSnapDistance)
    target.y = workArea.bottom - size.height;
  return target;
}
