#pragma once
// The main window's controls as data: name, kind, parent, place at 96 dpi, docking, caption,
// font, tab order and cursor. The Windows layer creates and lays out the controls from it.
#include <array>

#include "app/ui/control_layout.h"
#include "countdown/power_actions.h"

enum class ControlId {
  Panel_Main_Holder,
  Panel5,
  Image1,
  Panel1,
  Button_About,
  Button_Minimize,
  Button_Close,
  RadioGroup_ShutDownVariante_ShutDown,
  RadioGroup_ShutDownVariante_Hibernate,
  CheckBox_MitAbfrage,
  Panel2,
  Panel3,
  SpinEdit_Stunde,
  SpinEdit_Minute,
  Button_Start,
  Button_Stop,
  Panel_Status,
  ProgressBar1,
  None,  // the window itself, as a parent
};

enum class ControlKind {
  FramedPanel,
  Panel,
  Picture,
  PushButton,
  RadioButton,
  CheckBox,
  SpinEdit,
  ProgressBar
};
enum class FontKind { Window, Large, LargeBold };
enum class CursorKind { Arrow, Hand, MoveArrows };

constexpr int kNoCaption = 0;

struct ControlSpec {
  ControlId id;
  const char* name;
  ControlKind kind;
  ControlId parent;
  LayoutItem layout;
  int caption;  // the string table's id of the caption (kNoCaption: none)
  FontKind font;
  int tabOrder;  // within the parent; -1 for controls that take no part
  CursorKind cursor;
  bool dragsWindow;   // pressing the left button on it and moving drags the window
  int spinValue = 0;  // a spin edit's value before the settings are read
  // What a screen reader says for a control whose caption is a glyph, or that has none of its
  // own (a field: the label beside it); kNoCaption where the caption says it.
  int spokenName = kNoCaption;
};

constexpr int kControlCount = static_cast<int>(ControlId::None);

// In creation order: parents before their children, and within a parent by tab order.
const std::array<ControlSpec, kControlCount>& mainWindowControls();
const ControlSpec& controlSpec(ControlId id);
inline bool isSpinEdit(ControlId id) {
  return id == ControlId::SpinEdit_Stunde || id == ControlId::SpinEdit_Minute;
}

// The control of a radio button the actions' table names.
constexpr ControlId optionControl(OptionButton button) {
  return button == OptionButton::Hibernate ? ControlId::RadioGroup_ShutDownVariante_Hibernate
                                           : ControlId::RadioGroup_ShutDownVariante_ShutDown;
}
// Whether the control is the radio button of an action.
bool isPowerActionOption(ControlId id);

// The design client size of the window and the frame width of the framed panel, at 96 dpi.
constexpr Size kDesignClientSize{454, 339};
constexpr int kHolderFrameWidth = 2;
