#include "app/screen_fit.h"

#include <cstdlib>

void pullOnScreen(ScreenWindow& window) {
  Rect r = window.bounds();
  if (r.left + r.width() < window.nearestWorkArea().left + kVisibleMargin)
    window.setLeft(kVisibleMargin - r.width());

  r = window.bounds();
  if (r.left + kVisibleMargin > window.desktopWidth())
    window.setLeft(window.desktopWidth() - kVisibleMargin);

  r = window.bounds();
  if (r.top + r.height() < window.nearestWorkArea().top + kVisibleMargin)
    window.setTop(kVisibleMargin - r.height());

  r = window.bounds();
  const Rect workArea = window.nearestWorkArea();
  if (workArea.height() < r.top + kVisibleMargin) window.setTop(workArea.height() - kVisibleMargin);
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
