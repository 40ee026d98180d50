#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A virtual desktop of monitors and one window that moves like the real one: every move keeps
// its size and is snapped to the work area of the monitor it is on.
class FakeScreen : public ScreenWindow {
 public:
  FakeScreen(std::vector<MonitorAreas> monitors, Rect window)
      : monitors_(std::move(monitors)), window_(window) {}

  Rect bounds() const override { return window_; }
  MonitorAreas nearestMonitor() const override { return monitorNearest(window_); }
  int desktopRight() const override {
    int right = monitors_.front().monitor.right;
    for (const MonitorAreas& m : monitors_) right = std::max(right, m.monitor.right);
    return right;
  }
  bool anyMonitorUnder(const Rect& area) const override {
    return std::any_of(monitors_.begin(), monitors_.end(), [&area](const MonitorAreas& m) {
      return area.left < m.monitor.right && m.monitor.left < area.right &&
             area.top < m.monitor.bottom && m.monitor.top < area.bottom;
    });
  }
  void setLeft(int left) override { moveTo(Point{left, window_.top}); }
  void setTop(int top) override { moveTo(Point{window_.left, top}); }

 private:
  static long distance(const Rect& a, const Rect& b) {
    const long dx = std::max({0, b.left - a.right, a.left - b.right});
    const long dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
  }
  MonitorAreas monitorNearest(const Rect& r) const {
    MonitorAreas best = monitors_.front();
    for (const MonitorAreas& m : monitors_)
      if (distance(m.monitor, r) < distance(best.monitor, r)) best = m;
    return best;
  }
  void moveTo(Point target) {
    const Size size{window_.width(), window_.height()};
    const Point p = snapToWorkArea(target, size, monitorNearest(window_).workArea);
    window_ = rectAt(p.x, p.y, size.width, size.height);
  }

  std::vector<MonitorAreas> monitors_;
  Rect window_;
};

struct PullCase {
  const char* name;
  std::vector<MonitorAreas> monitors;
  Point start;
  Point expected;
};

class PullOnScreen : public ::testing::TestWithParam<PullCase> {};

TEST_P(PullOnScreen, KeepsSixtyFourPixelsReachable) {
  const PullCase& c = GetParam();
  FakeScreen screen(c.monitors, rectAt(c.start.x, c.start.y, 321, 225));
  pullOnScreen(screen);
  EXPECT_EQ(screen.bounds().left, c.expected.x);
  EXPECT_EQ(screen.bounds().top, c.expected.y);
}

// The primary monitor at the origin, 1280 x 800, task bar at the bottom.
const MonitorAreas kPrimary{Rect{0, 0, 1280, 800}, Rect{0, 0, 1280, 760}};
// A monitor left of the primary, task bar on its right.
const MonitorAreas kLeftMonitor{Rect{-1024, 0, 0, 768}, Rect{-1024, 0, -24, 768}};
// A monitor below the primary, task bar at its bottom.
const MonitorAreas kLowerMonitor{Rect{0, 800, 1280, 1824}, Rect{0, 800, 1280, 1784}};
const MonitorAreas kSmall{Rect{0, 0, 800, 600}, Rect{0, 0, 800, 560}};
// A smaller monitor right of the primary and lower down, task bar at its bottom.
const MonitorAreas kLowerRightMonitor{Rect{1280, 300, 2304, 1068}, Rect{1280, 300, 2304, 1028}};
const MonitorAreas kTaskBarAtTop{Rect{0, 0, 1280, 800}, Rect{0, 40, 1280, 800}};
const MonitorAreas kTaskBarAtLeft{Rect{0, 0, 1280, 800}, Rect{60, 0, 1280, 800}};
// A monitor right of the primary.
const MonitorAreas kRightMonitor{Rect{1280, 0, 2560, 1024}, Rect{1280, 0, 2560, 984}};

// Rows at a limit start 10 pixels from another edge, so that a rule firing where it should not
// shows: its move would snap that edge onto the work area.
INSTANTIATE_TEST_SUITE_P(
    Cases, PullOnScreen,
    ::testing::Values(
        PullCase{"OnScreenUntouched", {kPrimary}, {300, 200}, {300, 200}},
        PullCase{"FarOffLeft", {kPrimary}, {-900, 200}, {-257, 200}},
        PullCase{"ExactlySixtyFourShowingStays", {kPrimary}, {-257, 10}, {-257, 10}},
        PullCase{"PastTheRightEdge", {kSmall}, {900, 100}, {736, 100}},
        PullCase{"LeftEdgeAtDesktopRightMinus64Stays", {kPrimary}, {1216, 10}, {1216, 10}},
        PullCase{"FarAbove", {kPrimary}, {300, -500}, {300, -161}},
        PullCase{"ExactlySixtyFourShowingAboveStays", {kPrimary}, {10, -161}, {10, -161}},
        PullCase{"BelowTheWorkArea", {kPrimary}, {300, 750}, {300, 696}},
        PullCase{"TopAtWorkAreaHeightMinus64Stays", {kPrimary}, {10, 696}, {10, 696}},
        // A work area that starts below the monitor's top (task bar at the top) uses its own top
        // for the test, the monitor's top for the result, and its height (not its bottom) for
        // the last rule.
        PullCase{"TaskBarAtTop", {kTaskBarAtTop}, {300, -300}, {300, -161}},
        PullCase{"TaskBarAtTopBottomRule", {kTaskBarAtTop}, {300, 720}, {300, 696}},
        PullCase{"UnderATaskBarAtTop", {kTaskBarAtTop}, {300, -140}, {300, -161}},
        // Likewise a task bar at the left: its work area's left for the test, the monitor's
        // left for the result.
        PullCase{"TaskBarAtLeft", {kTaskBarAtLeft}, {-900, 200}, {-257, 200}},
        PullCase{"AcrossTheEdgeToARightMonitorUntouched",
                 {kPrimary, kRightMonitor},
                 {1250, 300},
                 {1250, 300}},
        // Other monitors: each rule in the coordinates of the monitor nearest to the window.
        PullCase{
            "WindowOnTheLeftMonitorUntouched", {kLeftMonitor, kPrimary}, {-800, 300}, {-800, 300}},
        PullCase{"FarOffTheLeftMonitor", {kLeftMonitor, kPrimary}, {-2000, 300}, {-1281, 300}},
        PullCase{"PastTheRightEdgeOfADesktopExtendingLeft",
                 {kLeftMonitor, kPrimary},
                 {1400, 300},
                 {1216, 300}},
        PullCase{"WindowOnTheLowerMonitorUntouched",
                 {kPrimary, kLowerMonitor},
                 {300, 1000},
                 {300, 1000}},
        PullCase{
            "BelowTheLowerMonitorsWorkArea", {kPrimary, kLowerMonitor}, {300, 1750}, {300, 1720}},
        // Gaps in the desktop: the rules above leave the window over no monitor, the last one
        // moves it onto the nearest monitor's work area with 64 pixels showing.
        PullCase{"FarAboveRightOfAPrimaryWithALowerMonitorBeside",
                 {kPrimary, kLowerRightMonitor},
                 {5000, -2000},
                 {2240, 139}},
        PullCase{"InTheGapAboveTheLowerMonitor",
                 {kPrimary, kLowerRightMonitor},
                 {1500, 20},
                 {1500, 139}},
        PullCase{"PartlyOverTheLowerMonitorUntouched",
                 {kPrimary, kLowerRightMonitor},
                 {1500, 200},
                 {1500, 200}}),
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

INSTANTIATE_TEST_SUITE_P(
    Cases, Snap,
    ::testing::Values(
        SnapCase{"Left", {23, 300}, {0, 300}}, SnapCase{"LeftFromOutside", {-23, 300}, {0, 300}},
        SnapCase{"LeftExactly24Stays", {24, 300}, {24, 300}}, SnapCase{"Top", {300, 10}, {300, 0}},
        SnapCase{"TopExactly24Stays", {300, -24}, {300, -24}},
        SnapCase{"Right", {950, 300}, {959, 300}},
        SnapCase{"RightExactly24Stays", {935, 300}, {935, 300}},
        SnapCase{"Bottom", {300, 540}, {300, 535}},
        SnapCase{"BottomExactly24Stays", {300, 511}, {300, 511}},
        SnapCase{"LeftEdgeAtZeroStillSnapsTop", {0, 10}, {0, 0}},
        SnapCase{"LeftEdgeAtZeroStillSnapsBottom", {0, 540}, {0, 535}},
        SnapCase{"Corner", {10, 10}, {0, 0}}, SnapCase{"ExactOriginLeftAlone", {0, 0}, {0, 0}},
        SnapCase{"NowhereNear", {400, 300}, {400, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Snap, LaterEdgesWinInANarrowWorkArea) {
  // In a work area barely wider than the window, the right edge is tested after the left one
  // and so has the last word.
  EXPECT_EQ(snapToWorkArea(Point{5, 100}, Size{321, 225}, Rect{0, 0, 330, 760}), (Point{9, 100}));
  // Likewise the bottom after the top.
  EXPECT_EQ(snapToWorkArea(Point{100, 5}, Size{321, 225}, Rect{0, 0, 1280, 235}), (Point{100, 10}));
}

// A move to exactly 0, 0 is meant as it is, also where the work area's edges lie close enough
// to snap to: a task bar at the left, or a work area barely wider and taller than the window.
TEST(Snap, AMoveToTheOriginIsLeftAloneWhateverTheWorkArea) {
  for (const Rect& area : {kTaskBarAtLeft.workArea, Rect{12, 12, 1280, 760}, Rect{0, 0, 330, 235}})
    EXPECT_EQ(snapToWorkArea(Point{0, 0}, Size{321, 225}, area), (Point{0, 0}))
        << area.left << "," << area.top << " - " << area.right << "," << area.bottom;
}

TEST(Snap, UsesTheWorkAreaOfItsMonitor) {
  const Rect& area = kLeftMonitor.workArea;
  EXPECT_EQ(snapToWorkArea(Point{-1010, 20}, Size{321, 225}, area), (Point{-1024, 0}));
  EXPECT_EQ(snapToWorkArea(Point{-360, 300}, Size{321, 225}, area), (Point{-345, 300}));
}

}  // namespace

namespace {

// A monitor below the primary, shifted to the right so that it sets the desktop's right edge.
const MonitorAreas kLowerShiftedRight{Rect{400, 800, 1680, 1824}, Rect{400, 800, 1680, 1784}};

// A window restored far to the right lands past the primary but above the lower monitor, over no
// monitor at all: it goes to the primary's right edge, with 64 pixels showing.
INSTANTIATE_TEST_SUITE_P(
    ShiftedMonitors, PullOnScreen,
    ::testing::Values(PullCase{"FarRightAboveALowerMonitorShiftedRight",
                               {kPrimary, kLowerShiftedRight},
                               {3000, 200},
                               {1216, 200}},
                      PullCase{"OverTheShiftedLowerMonitorUntouched",
                               {kPrimary, kLowerShiftedRight},
                               {1500, 1000},
                               {1500, 1000}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
