#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A virtual desktop of monitors (work areas) and one window that moves like the real one:
// every move keeps its size and is snapped to the work area of the monitor it lands on.
class FakeScreen : public ScreenWindow {
 public:
  FakeScreen(std::vector<Rect> workAreas, int desktopWidth, Rect window)
      : workAreas_(std::move(workAreas)), desktopWidth_(desktopWidth), window_(window) {}

  Rect bounds() const override { return window_; }
  Rect nearestWorkArea() const override { return workAreaNearest(window_); }
  int desktopWidth() const override { return desktopWidth_; }
  void setLeft(int left) override { moveTo(Point{left, window_.top}); }
  void setTop(int top) override { moveTo(Point{window_.left, top}); }

 private:
  static long distance(const Rect& a, const Rect& b) {
    const long dx = std::max({0, b.left - a.right, a.left - b.right});
    const long dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
  }
  Rect workAreaNearest(const Rect& r) const {
    Rect best = workAreas_.front();
    for (const Rect& area : workAreas_)
      if (distance(area, r) < distance(best, r)) best = area;
    return best;
  }
  void moveTo(Point target) {
    const Size size{window_.width(), window_.height()};
    const Point p = snapToWorkArea(target, size, workAreaNearest(window_));
    window_ = rectAt(p.x, p.y, size.width, size.height);
  }

  std::vector<Rect> workAreas_;
  int desktopWidth_;
  Rect window_;
};

struct PullCase {
  const char* name;
  std::vector<Rect> workAreas;
  int desktopWidth;
  Point start;
  Point expected;
};

class PullOnScreen : public ::testing::TestWithParam<PullCase> {};

TEST_P(PullOnScreen, KeepsSixtyFourPixelsReachable) {
  const PullCase& c = GetParam();
  FakeScreen screen(c.workAreas, c.desktopWidth, rectAt(c.start.x, c.start.y, 321, 225));
  pullOnScreen(screen);
  EXPECT_EQ(screen.bounds().left, c.expected.x);
  EXPECT_EQ(screen.bounds().top, c.expected.y);
}

const Rect kSingle{0, 0, 1280, 760};          // task bar at the bottom
const Rect kLeftMonitor{-1024, 0, -24, 768};  // left of the primary, task bar on its right

INSTANTIATE_TEST_SUITE_P(
    Cases, PullOnScreen,
    ::testing::Values(
        PullCase{"OnScreenUntouched", {kSingle}, 1280, {300, 200}, {300, 200}},
        PullCase{"FarOffLeft", {kSingle}, 1280, {-900, 200}, {-257, 200}},
        PullCase{"ExactlySixtyFourShowingStays", {kSingle}, 1280, {-257, 200}, {-257, 200}},
        PullCase{"PastTheRightEdge", {Rect{0, 0, 800, 560}}, 800, {900, 100}, {736, 100}},
        PullCase{"LeftEdgeAtDesktopWidthMinus64Stays", {kSingle}, 1280, {1216, 100}, {1216, 100}},
        PullCase{"FarAbove", {kSingle}, 1280, {300, -500}, {300, -161}},
        PullCase{"BelowTheWorkArea", {kSingle}, 1280, {300, 750}, {300, 696}},
        PullCase{"TopAtWorkAreaHeightMinus64Stays", {kSingle}, 1280, {300, 696}, {300, 696}},
        // The pulled-back left is measured from the origin even when the work area starts
        // elsewhere: a window far off the left monitor lands at 64 - width.
        PullCase{
            "SecondMonitorLeftOfOrigin", {kLeftMonitor, kSingle}, 2304, {-2000, 300}, {-257, 300}},
        // A work area that starts below the origin (task bar at the top) uses its own top for
        // the test, the origin for the result, and its height (not its bottom) for the last rule.
        PullCase{"TaskBarAtTop", {Rect{0, 40, 1280, 800}}, 1280, {300, -300}, {300, -161}},
        PullCase{"TaskBarAtTopBottomRule", {Rect{0, 40, 1280, 800}}, 1280, {300, 720}, {300, 696}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SnapCase {
  const char* name;
  Point target;
  Point expected;
};

class Snap : public ::testing::TestWithParam<SnapCase> {};

// Work area 0,0 - 1280,760 with a window of 321 x 225: right edge snaps at left 959, bottom at
// top 535.
TEST_P(Snap, EdgesCloserThan24PixelsSnap) {
  const SnapCase& c = GetParam();
  EXPECT_EQ(snapToWorkArea(c.target, Size{321, 225}, Rect{0, 0, 1280, 760}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Snap,
                         ::testing::Values(SnapCase{"Left", {23, 300}, {0, 300}},
                                           SnapCase{"LeftFromOutside", {-23, 300}, {0, 300}},
                                           SnapCase{"LeftExactly24Stays", {24, 300}, {24, 300}},
                                           SnapCase{"Top", {300, 10}, {300, 0}},
                                           SnapCase{"TopExactly24Stays", {300, -24}, {300, -24}},
                                           SnapCase{"Right", {950, 300}, {959, 300}},
                                           SnapCase{"RightExactly24Stays", {935, 300}, {935, 300}},
                                           SnapCase{"Bottom", {300, 540}, {300, 535}},
                                           SnapCase{"Corner", {10, 10}, {0, 0}},
                                           SnapCase{"ExactOriginLeftAlone", {0, 0}, {0, 0}},
                                           SnapCase{"NowhereNear", {400, 300}, {400, 300}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Snap, LaterEdgesWinInANarrowWorkArea) {
  // In a work area barely wider than the window, the right edge is tested after the left one
  // and so has the last word.
  EXPECT_EQ(snapToWorkArea(Point{5, 100}, Size{321, 225}, Rect{0, 0, 330, 760}), (Point{9, 100}));
  // Likewise the bottom after the top.
  EXPECT_EQ(snapToWorkArea(Point{100, 5}, Size{321, 225}, Rect{0, 0, 1280, 235}), (Point{100, 10}));
}

TEST(Snap, UsesTheWorkAreaOfItsMonitor) {
  EXPECT_EQ(snapToWorkArea(Point{-1010, 20}, Size{321, 225}, kLeftMonitor), (Point{-1024, 0}));
  EXPECT_EQ(snapToWorkArea(Point{-360, 300}, Size{321, 225}, kLeftMonitor), (Point{-345, 300}));
}

}  // namespace
