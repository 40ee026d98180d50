#include "app/main_window_layout.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "resources/resource_ids.h"

namespace {

using A = Align;
using C = ControlId;
using K = ControlKind;
using F = FontKind;
using Cur = CursorKind;

// The table in design order. The holder is placed at 16, 24 in the design and fills the
// client area once the window is created.
const std::array<ControlSpec, kControlCount> kDesignTable = {{
    {C::Panel_Main_Holder,
     "Panel_Main_Holder",
     K::FramedPanel,
     C::None,
     {rectAt(16, 24, 321, 225), A::None, 0},
     kNoCaption,
     F::Window,
     0,
     Cur::Arrow,
     true},
    {C::Panel5,
     "Panel5",
     K::Panel,
     C::Panel_Main_Holder,
     {rectAt(0, 0, 317, 34), A::Top, 0},
     kNoCaption,
     F::Large,
     7,
     Cur::MoveArrows,
     true},
    {C::Image1,
     "Image1",
     K::Picture,
     C::Panel5,
     {rectAt(3, 3, 24, 28), A::Left, 3},
     kNoCaption,
     F::Window,
     -1,
     Cur::MoveArrows,
     true},
    {C::Panel1,
     "Panel1",
     K::Panel,
     C::Panel5,
     {rectAt(33, 3, 182, 28), A::Client, 3},
     IDS_TITLE,
     F::Large,
     2,
     Cur::MoveArrows,
     true},
    {C::Button_About,
     "Button_About",
     K::PushButton,
     C::Panel5,
     {rectAt(221, 3, 27, 28), A::Right, 3},
     IDS_CAPTION_ABOUT,
     F::Large,
     3,
     Cur::Hand,
     false,
     0,
     IDS_NAME_ABOUT},
    {C::Button_Minimize,
     "Button_Minimize",
     K::PushButton,
     C::Panel5,
     {rectAt(254, 3, 27, 28), A::Right, 3},
     IDS_CAPTION_MINIMIZE,
     F::Large,
     0,
     Cur::Hand,
     false,
     0,
     IDS_NAME_MINIMIZE},
    {C::Button_Close,
     "Button_Close",
     K::PushButton,
     C::Panel5,
     {rectAt(287, 3, 27, 28), A::Right, 3},
     IDS_CAPTION_CLOSE,
     F::LargeBold,
     1,
     Cur::Hand,
     false,
     0,
     IDS_NAME_CLOSE},
    {C::RadioGroup_ShutDownVariante_ShutDown,
     "RadioGroup_ShutDownVariante_ShutDown",
     K::RadioButton,
     C::Panel_Main_Holder,
     {rectAt(8, 48, 113, 17), A::None, 0},
     IDS_CAPTION_SHUTDOWN,
     F::Window,
     10,
     Cur::Arrow,
     true},
    {C::RadioGroup_ShutDownVariante_Hibernate,
     "RadioGroup_ShutDownVariante_Hibernate",
     K::RadioButton,
     C::Panel_Main_Holder,
     {rectAt(8, 71, 113, 17), A::None, 0},
     IDS_CAPTION_HIBERNATE,
     F::Window,
     11,
     Cur::Arrow,
     true},
    {C::CheckBox_MitAbfrage,
     "CheckBox_MitAbfrage",
     K::CheckBox,
     C::Panel_Main_Holder,
     {rectAt(156, 48, 109, 17), A::None, 0},
     IDS_CAPTION_MIT_ABFRAGE,
     F::Window,
     9,
     Cur::Arrow,
     true},
    {C::Panel2,
     "Panel2",
     K::Panel,
     C::Panel_Main_Holder,
     {rectAt(8, 94, 64, 34), A::None, 0},
     IDS_CAPTION_HOURS,
     F::Window,
     4,
     Cur::Arrow,
     true},
    {C::Panel3,
     "Panel3",
     K::Panel,
     C::Panel_Main_Holder,
     {rectAt(86, 94, 64, 34), A::None, 0},
     IDS_CAPTION_MINUTES,
     F::Window,
     5,
     Cur::Arrow,
     true},
    {C::SpinEdit_Stunde,
     "SpinEdit_Stunde",
     K::SpinEdit,
     C::Panel_Main_Holder,
     {rectAt(16, 128, 64, 29), A::None, 0},
     kNoCaption,
     F::Large,
     2,
     Cur::Arrow,
     true,
     0,
     IDS_CAPTION_HOURS},
    {C::SpinEdit_Minute,
     "SpinEdit_Minute",
     K::SpinEdit,
     C::Panel_Main_Holder,
     {rectAt(86, 128, 64, 29), A::None, 0},
     kNoCaption,
     F::Large,
     3,
     Cur::Arrow,
     true,
     1,
     IDS_CAPTION_MINUTES},
    {C::Button_Start,
     "Button_Start",
     K::PushButton,
     C::Panel_Main_Holder,
     {rectAt(208, 99, 88, 34), A::None, 0},
     IDS_CAPTION_START,
     F::LargeBold,
     0,
     Cur::Hand,
     false},
    {C::Button_Stop,
     "Button_Stop",
     K::PushButton,
     C::Panel_Main_Holder,
     {rectAt(208, 143, 88, 34), A::None, 0},
     IDS_CAPTION_STOP,
     F::LargeBold,
     6,
     Cur::Hand,
     false},
    {C::Panel_Status,
     "Panel_Status",
     K::Panel,
     C::Panel_Main_Holder,
     {rectAt(0, 178, 317, 26), A::Bottom, 0},
     IDS_STATUS_IDLE,
     F::Large,
     8,
     Cur::Arrow,
     true},
    {C::ProgressBar1,
     "ProgressBar1",
     K::ProgressBar,
     C::Panel_Main_Holder,
     {rectAt(0, 204, 317, 17), A::Bottom, 0},
     kNoCaption,
     F::Window,
     1,
     Cur::Arrow,
     true},
}};

int depth(const ControlSpec& entry) {
  int d = 0;
  for (ControlId p = entry.parent; p != ControlId::None;
       p = kDesignTable[static_cast<int>(p)].parent)
    ++d;
  return d;
}

std::array<ControlSpec, kControlCount> inCreationOrder() {
  std::array<ControlSpec, kControlCount> order = kDesignTable;
  // Parents first; siblings by tab order, since the tab order follows the creation order.
  const auto before = [](const ControlSpec& a, const ControlSpec& b) {
    if (depth(a) != depth(b)) return depth(a) < depth(b);
    if (a.parent != b.parent) return a.parent < b.parent;
    return a.tabOrder < b.tabOrder;
  };
  // Insertion sort, stable, as in control_layout.cpp: std::stable_sort would bring its merge
  // machinery into the program for two dozen controls sorted once.
  for (std::size_t i = 1; i < order.size(); ++i)
    for (std::size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
      std::swap(order[j], order[j - 1]);
  return order;
}

}  // namespace

const std::array<ControlSpec, kControlCount>& mainWindowControls() {
  static const std::array<ControlSpec, kControlCount> order = inCreationOrder();
  return order;
}

const ControlSpec& controlSpec(ControlId id) { return kDesignTable[static_cast<int>(id)]; }

bool isPowerActionOption(ControlId id) {
  for (const PowerActionEntry& entry : powerActions())
    if (entry.option && optionControl(entry.option->button) == id) return true;
  return false;
}
