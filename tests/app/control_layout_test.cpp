#include "app/ui/control_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window_layout.h"

namespace {

// The title bar's children: picture docked left, text filling the rest, three buttons docked
// right, all with 3-pixel margins, in a 317 x 34 bar.
const std::vector<LayoutItem> kTitleBar = {
    {rectAt(3, 3, 24, 28), Align::Left, 3},      // picture
    {rectAt(33, 3, 182, 28), Align::Client, 3},  // title text
    {rectAt(221, 3, 27, 28), Align::Right, 3},   // "?"
    {rectAt(254, 3, 27, 28), Align::Right, 3},   // "_"
    {rectAt(287, 3, 27, 28), Align::Right, 3},   // "X"
};

TEST(ControlLayout, TitleBarAt96DpiMatchesTheDesign) {
  const std::vector<Rect> r = arrange(kTitleBar, Size{317, 34}, 96);
  for (size_t i = 0; i < kTitleBar.size(); ++i) EXPECT_EQ(r[i], kTitleBar[i].design) << i;
}

TEST(ControlLayout, TitleBarAt144DpiKeepsTheButtonsFlushRight) {
  const std::vector<Rect> r = arrange(kTitleBar, Size{476, 51}, 144);
  EXPECT_EQ(r[4], (Rect{476 - 5 - 41, 5, 471, 46}));  // "X": margins 4.5 -> 5, width 40.5 -> 41
  EXPECT_EQ(r[3].right, r[4].left - 10);
  EXPECT_EQ(r[1].left, r[0].right + 10);  // the text sits between picture and buttons
  EXPECT_EQ(r[1].right, r[2].left - 10);
}

TEST(ControlLayout, BottomDockedItemsStackFromTheBottomAndFreeItemsScale) {
  const std::vector<LayoutItem> items = {
      {rectAt(0, 0, 317, 34), Align::Top, 0},       // title bar
      {rectAt(0, 178, 317, 26), Align::Bottom, 0},  // status line
      {rectAt(0, 204, 317, 17), Align::Bottom, 0},  // progress bar, the lowest
      {rectAt(208, 99, 88, 34), Align::None, 0},    // a free button
  };
  const std::vector<Rect> at96 = arrange(items, Size{317, 221}, 96);
  EXPECT_EQ(at96[1], rectAt(0, 178, 317, 26));
  EXPECT_EQ(at96[2], rectAt(0, 204, 317, 17));
  const std::vector<Rect> at144 = arrange(items, Size{476, 332}, 144);
  EXPECT_EQ(at144[2], (Rect{0, 332 - 26, 476, 332}));  // 17 * 1.5 = 25.5 -> 26
  EXPECT_EQ(at144[1], (Rect{0, 306 - 39, 476, 306}));
  EXPECT_EQ(at144[3], (Rect{312, 149, 444, 200}));  // edges scaled, not sizes
}

// Margins keep docked items apart from the parent's edges and from each other.
TEST(ControlLayout, MarginsSurroundDockedItems) {
  const std::vector<LayoutItem> items = {
      {rectAt(0, 0, 100, 20), Align::Top, 3},
      {rectAt(0, 0, 100, 50), Align::Client, 3},
  };
  const std::vector<Rect> r = arrange(items, Size{100, 100}, 96);
  EXPECT_EQ(r[0], (Rect{3, 3, 97, 23}));
  EXPECT_EQ(r[1], (Rect{3, 29, 97, 97}));
}

TEST(ControlLayout, ScaleRoundsToNearest) {
  const struct {
    int value, dpi, expected;
  } cases[] = {{24, 96, 24}, {24, 120, 30},     {24, 144, 36}, {17, 144, 26},
               {3, 144, 5},  {-257, 144, -386}, {13, 192, 26}};
  for (const auto& c : cases) EXPECT_EQ(scaleToDpi(c.value, c.dpi), c.expected) << c.value;
}

}  // namespace

namespace {

// The main window is created in the table's order: a parent must exist before its children,
// and siblings come in tab order, since the tab order follows the creation order.
TEST(MainWindowControls, ParentsComeFirstAndSiblingsInTabOrder) {
  const auto& controls = mainWindowControls();
  std::vector<ControlId> created;
  for (const ControlSpec& entry : controls) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(controlSpec(entry.id).name, std::string(entry.name));
    if (entry.parent != ControlId::None) {
      EXPECT_NE(std::find(created.begin(), created.end(), entry.parent), created.end())
          << "its parent comes later";
    }
    EXPECT_EQ(std::find(created.begin(), created.end(), entry.id), created.end()) << "twice";
    for (const ControlId earlier : created) {
      const ControlSpec& sibling = controlSpec(earlier);
      if (sibling.parent == entry.parent) {
        EXPECT_LT(sibling.tabOrder, entry.tabOrder) << "after " << sibling.name;
      }
    }
    created.push_back(entry.id);
  }
  EXPECT_EQ(created.size(), static_cast<std::size_t>(kControlCount));
}

// The progress bar runs along the bottom of the holder's inside, the full width, 17 pixels high
// at 96 dpi, with the status line right above it: laid out from the table as the window does,
// in the holder's inside at each resolution (its 2-pixel frame scaled and rounded).
TEST(MainWindowControls, TheProgressBarLiesAlongTheBottomUnderTheStatusLine) {
  const struct {
    int dpi;
    Size inside;
    Rect bar;
    Rect status;
  } cases[] = {
      {96, {317, 221}, {0, 204, 317, 221}, {0, 178, 317, 204}},
      {120, {395, 275}, {0, 254, 395, 275}, {0, 221, 395, 254}},
      {144, {476, 332}, {0, 306, 476, 332}, {0, 267, 476, 306}},
  };
  std::vector<ControlId> children;
  std::vector<LayoutItem> items;
  for (const ControlSpec& entry : mainWindowControls()) {
    if (entry.parent != ControlId::Panel_Main_Holder) continue;
    children.push_back(entry.id);
    items.push_back(entry.layout);
  }
  const auto place = [&children](const std::vector<Rect>& places, ControlId id) {
    return places[std::find(children.begin(), children.end(), id) - children.begin()];
  };
  const auto edges = [](const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
    const std::vector<Rect> places = arrange(items, c.inside, c.dpi);
    const Rect bar = place(places, ControlId::ProgressBar1);
    const Rect status = place(places, ControlId::Panel_Status);
    EXPECT_EQ(bar, c.bar) << edges(bar);
    EXPECT_EQ(status, c.status) << edges(status);
  }
}

// Before the settings are read, the delay shows 0 hours and 1 minute.
TEST(MainWindowControls, TheSpinEditsStartAtZeroHoursAndOneMinute) {
  EXPECT_EQ(controlSpec(ControlId::SpinEdit_Stunde).spinValue, 0);
  EXPECT_EQ(controlSpec(ControlId::SpinEdit_Minute).spinValue, 1);
}

}  // namespace
