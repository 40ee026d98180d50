// The window's values as the settings, the delay rule, the countdown, the command line and the
// pull-back on screen see them.
#include "app/win/form1_win.h"

#include <algorithm>

#include "app/ui/win/window_helpers_win.h"
#include "common/win/wide_string_win.h"

bool TForm1::checked(ControlId id) const {
  return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::setChecked(ControlId id, bool value) {
  SendMessageW(control(id), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  // The power options form one group: checking one unchecks the others, and the choice of an
  // action that has no option.
  if (!value || !isPowerActionOption(id)) return;
  for (const PowerActionEntry& entry : powerActions())
    if (entry.option && optionControl(entry.option->button) != id)
      SendMessageW(control(optionControl(entry.option->button)), BM_SETCHECK, BST_UNCHECKED, 0);
  menuChoice_.reset();
}

std::optional<PowerActionId> TForm1::chosenAction() const {
  for (const PowerActionEntry& entry : powerActions())
    if (entry.option && checked(optionControl(entry.option->button))) return entry.id;
  return menuChoice_;
}

bool TForm1::actionOffered(PowerActionId action) const {
  return !notOffered_[powerActionIndex(action)];
}

void TForm1::chooseAction(PowerActionId action) {
  const PowerActionEntry& entry = powerAction(action);
  if (entry.option) {
    setChecked(optionControl(entry.option->button), true);
  } else {
    for (const PowerActionEntry& other : powerActions())
      if (other.option) setChecked(optionControl(other.option->button), false);
    menuChoice_ = action;
  }
  showChosenAction();
}

void TForm1::showChosenAction() {
  if (!session_.active()) showStatus(idleStatusText(chosenAction()));
  updateTrayIcon();  // its tooltip names the action
}

bool TForm1::optionChecked(PowerActionId action) const {
  const PowerActionEntry& entry = powerAction(action);
  return entry.option && checked(optionControl(entry.option->button));
}

void TForm1::setOptionChecked(PowerActionId action, bool value) {
  const PowerActionEntry& entry = powerAction(action);
  if (!entry.option) return;
  setChecked(optionControl(entry.option->button), value);
  showChosenAction();
}

Rect TForm1::normalBounds() const {
  RECT r;
  if (!IsIconic(window_)) {
    GetWindowRect(window_, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
  }
  // A minimised window keeps its restored place in work-area coordinates.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window_, &placement);
  r = placement.rcNormalPosition;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info);
  OffsetRect(&r, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
  return Rect{r.left, r.top, r.right, r.bottom};
}

int TForm1::left() const { return normalBounds().left; }
int TForm1::top() const { return normalBounds().top; }

void TForm1::setLeft(int value) {
  SetWindowPos(window_, nullptr, value, top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::setTop(int value) {
  SetWindowPos(window_, nullptr, left(), value, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm1::mitAbfrage() const { return checked(ControlId::CheckBox_MitAbfrage); }
void TForm1::setMitAbfrage(bool value) { setChecked(ControlId::CheckBox_MitAbfrage, value); }
std::int32_t TForm1::fieldNumber(ControlId id) const {
  try {
    return fieldValue(narrow(windowText(control(id))));
  } catch (const TextConversionError&) {
    return 0;  // a text that is not even valid Unicode is not a whole number either
  }
}

std::int32_t TForm1::stunde() const { return fieldNumber(ControlId::SpinEdit_Stunde); }
std::int32_t TForm1::minute() const { return fieldNumber(ControlId::SpinEdit_Minute); }

void TForm1::setStunde(std::int32_t value) {
  const std::wstring text = widen(std::to_string(value));
  // Only a changed text counts as a change, and only a change runs the delay rule.
  if (windowText(control(ControlId::SpinEdit_Stunde)) != text)
    SetWindowTextW(control(ControlId::SpinEdit_Stunde), text.c_str());
}

void TForm1::setMinute(std::int32_t value) {
  const std::wstring text = widen(std::to_string(value));
  if (windowText(control(ControlId::SpinEdit_Minute)) != text)
    SetWindowTextW(control(ControlId::SpinEdit_Minute), text.c_str());
}

// The screen, as the pull-back sees it.

Rect TForm1::bounds() const { return normalBounds(); }

MonitorAreas TForm1::nearestMonitor() const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& m = info.rcMonitor;
  const RECT& w = info.rcWork;
  return MonitorAreas{Rect{m.left, m.top, m.right, m.bottom},
                      Rect{w.left, w.top, w.right, w.bottom}};
}

bool TForm1::anyMonitorUnder(const Rect& area) const {
  const RECT r{area.left, area.top, area.right, area.bottom};
  return MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
}

// The virtual desktop may begin left of the primary monitor, so its right edge is its left
// plus its width, not its width alone.
int TForm1::desktopRight() const {
  return GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
}
