// Creating the main window's controls from their table, and laying them out for a resolution.
#include "app/win/form1_win.h"

#include <commctrl.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "app/win/control_classes_win.h"
#include "app/ui/win/window_helpers_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kSpinArrowsWidth = 17;  // at 96 dpi

// The places of one parent's children in its client area, in table order.
struct Placed {
  ControlId id;
  Rect rect;
};

std::vector<Placed> placesIn(HWND parentWindow, ControlId parent, bool holderFillsClient, int dpi) {
  std::vector<Placed> placed;
  std::vector<LayoutItem> items;
  for (const ControlSpec& entry : mainWindowControls()) {
    if (entry.parent != parent) continue;
    LayoutItem item = entry.layout;
    if (entry.id == ControlId::Panel_Main_Holder && holderFillsClient) item.align = Align::Client;
    placed.push_back(Placed{entry.id, Rect{}});
    items.push_back(item);
  }
  RECT client;
  GetClientRect(parentWindow, &client);
  const std::vector<Rect> rects = arrange(items, Size{client.right, client.bottom}, dpi);
  for (std::size_t i = 0; i < placed.size(); ++i) placed[i].rect = rects[i];
  return placed;
}

// A spin edit's place holds the edit and, at its right end, the arrows.
Rect editPart(const Rect& r, int dpi) {
  return Rect{r.left, r.top, r.right - scaleToDpi(kSpinArrowsWidth, dpi), r.bottom};
}
Rect arrowsPart(const Rect& r, int dpi) {
  return Rect{r.right - scaleToDpi(kSpinArrowsWidth, dpi), r.top, r.right, r.bottom};
}

// Moves a control to its place unless it is there already: a move costs messages and, under
// Wine, a call into the server for each control, and the window is laid out again as it opens
// (filling the holder's size) with every control but the holder where it was created.
void place(HWND control, const Rect& r) {
  RECT now;
  GetWindowRect(control, &now);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&now), 2);
  if (now.left == r.left && now.top == r.top && now.right == r.right && now.bottom == r.bottom)
    return;
  MoveWindow(control, r.left, r.top, r.width(), r.height(), TRUE);
}

UniqueIcon loadIcon(int resourceId, int size) {
  return UniqueIcon(static_cast<HICON>(LoadImageW(moduleInstance(), MAKEINTRESOURCEW(resourceId),
                                                  IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

}  // namespace

void TForm1::createControls() {
  // Each control is created in its place: the table lists parents before their children and
  // siblings together, and a parent's client area is known once it exists (the holder's frame
  // is set as it is created). Moving every control after creating it at 0, 0 would cost the
  // start as much again.
  std::vector<Placed> places;
  ControlId placesOf = ControlId::None;
  for (const ControlSpec& entry : mainWindowControls()) {
    const HWND parent = entry.parent == ControlId::None ? window_ : control(entry.parent);
    if (places.empty() || placesOf != entry.parent) {
      places = placesIn(parent, entry.parent, holderFillsClient_, dpi_);
      placesOf = entry.parent;
    }
    Rect whole;
    for (const Placed& p : places)
      if (p.id == entry.id) whole = p.rect;
    const Rect r = entry.kind == ControlKind::SpinEdit ? editPart(whole, dpi_) : whole;
    const std::wstring caption = entry.kind == ControlKind::SpinEdit
                                     ? widen(std::to_string(entry.spinValue))
                                 : entry.caption == kNoCaption ? std::wstring()
                                                               : wideText(entry.caption);
    // Every control opens a tab group except the second option, which shares the first's group.
    const DWORD group = entry.id == ControlId::RadioGroup_ShutDownVariante_Hibernate ? 0 : WS_GROUP;
    const wchar_t* className = kPanelClass;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (entry.kind) {
      case ControlKind::FramedPanel:
      case ControlKind::Panel:
        style |= WS_CLIPCHILDREN;
        exStyle = WS_EX_CONTROLPARENT;
        break;
      case ControlKind::Picture:
        className = kPictureClass;
        style |= WS_DISABLED;
        break;
      case ControlKind::PushButton:
        className = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP | group;
        break;
      case ControlKind::RadioButton:
        className = L"BUTTON";
        style |= BS_AUTORADIOBUTTON | WS_TABSTOP | group;
        break;
      case ControlKind::CheckBox:
        className = L"BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP | group;
        break;
      case ControlKind::SpinEdit:
        className = L"EDIT";
        style |= ES_AUTOHSCROLL | WS_TABSTOP | group;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::ProgressBar:
        className = PROGRESS_CLASSW;
        break;
    }
    if (entry.kind == ControlKind::SpinEdit && entry.spokenName != kNoCaption) {
      // A field is named by the static text right before it in z-order: "Active Accessibility
      // searches for a static text control by calling GetWindow with the GW_HWNDPREV flag"
      // (Microsoft's "Providing the Name Property"); Wine's MSAA does the same. The field's
      // visible label is a panel elsewhere in the order, so the name comes from a label of its
      // own that is never shown: Microsoft's guidance for Win32 names says this works "even
      // when ... the label is defined with NOT WS_VISIBLE", and such a label is neither seen
      // nor met by a screen reader itself. It takes no part in the tab order.
      if (!CreateWindowExW(0, L"STATIC", wideText(entry.spokenName).c_str(),
                           WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, parent, nullptr,
                           moduleInstance(), nullptr))
        throwLastError(IDS_CONTROL_FAILED, {entry.name});
    }
    const HWND child = CreateWindowExW(
        exStyle, className, caption.c_str(), style, r.left, r.top, r.width(), r.height(), parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(entry.id))),
        moduleInstance(), nullptr);
    if (!child) throwLastError(IDS_CONTROL_FAILED, {entry.name});
    controls_[static_cast<int>(entry.id)] = child;
    if (entry.id == ControlId::Panel_Status) statusShown_ = caption;
    if (entry.id == ControlId::Panel_Main_Holder)
      setPanelFrame(child, scaleToDpi(kHolderFrameWidth, dpi_));
    if (entry.dragsWindow && entry.kind != ControlKind::Panel &&
        entry.kind != ControlKind::FramedPanel && entry.kind != ControlKind::Picture)
      forwardMouseMoves(child);

    if (entry.kind == ControlKind::SpinEdit) {
      const int index = entry.id == ControlId::SpinEdit_Stunde ? 0 : 1;
      const Rect a = arrowsPart(whole, dpi_);
      const HWND arrows = CreateWindowExW(
          0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_HOTTRACK, a.left,
          a.top, a.width(), a.height(), parent,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstSpinButtonId + index)),
          moduleInstance(), nullptr);
      if (!arrows) throwLastError(IDS_SPIN_ARROWS_FAILED);
      // A small range around a fixed position: the arrows report every press, at any value.
      SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(-100), 100);
      SendMessageW(arrows, UDM_SETPOS32, 0, 0);
      SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(child), 0);  // for the arrow keys
      // Every step is 1, however long an arrow is held. On Windows a held arrow speeds up by
      // default (1, then 5 after 2 s, then 20 after 5 s), and with the minutes' carry into the
      // hours a step of 5 from 58 would lose three minutes.
      UDACCEL singleStep{0, 1};
      SendMessageW(arrows, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&singleStep));
      spinButtons_[static_cast<size_t>(index)] = arrows;
    }
  }
  // The title bar's buttons show glyphs ("?", "_", "X"), which a screen reader would read out as
  // their names: their names are given by annotation, Microsoft's way for a Win32 control whose
  // text is not its name, which both Active Accessibility and UI Automation honour. Where there
  // is no such service (Wine answers E_NOTIMPL), the glyph stays the name and nothing else
  // changes.
  for (const ControlSpec& entry : mainWindowControls())
    if (entry.kind == ControlKind::PushButton && entry.spokenName != kNoCaption)
      accessibility().annotateName(control(entry.id), wideText(entry.spokenName));
  // The options as the layout has them before the settings are read: "Hibernate" checked.
  setChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate, true);
  SendMessageW(control(ControlId::ProgressBar1), PBM_SETRANGE32, 0, 0);
}

void TForm1::applyDpi(int dpi) {
  dpi_ = dpi;
  // The new fonts and pictures are handed to the controls first; the old ones are deleted only
  // when the members take the new ones, once nothing uses them any more.
  UniqueFont windowFont = createTahoma(scaleToDpi(13, dpi), FW_NORMAL);
  UniqueFont largeFont = createTahoma(scaleToDpi(16, dpi), FW_NORMAL);
  UniqueFont largeBoldFont = createTahoma(scaleToDpi(16, dpi), FW_BOLD);
  // A window not shown yet paints its controls with their fonts when it shows: redrawing each
  // control now would only cost time as the window opens.
  const BOOL redraw = IsWindowVisible(window_);
  for (const ControlSpec& entry : mainWindowControls()) {
    const HFONT font = entry.font == FontKind::Large       ? largeFont.get()
                       : entry.font == FontKind::LargeBold ? largeBoldFont.get()
                                                           : windowFont.get();
    SendMessageW(control(entry.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  }
  const int pictureSize = scaleToDpi(24, dpi);
  UniqueIcon titlePicture = loadIcon(IDI_TITLE_POWER, pictureSize);
  setPicture(control(ControlId::Image1), titlePicture.get(), pictureSize);
  UniqueIcon appIconLarge = loadIcon(IDI_APP_ICON, scaleToDpi(32, dpi));
  UniqueIcon appIconSmall = loadIcon(IDI_APP_ICON, scaleToDpi(16, dpi));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(appIconLarge.get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(appIconSmall.get()));
  windowFont_ = std::move(windowFont);
  largeFont_ = std::move(largeFont);
  largeBoldFont_ = std::move(largeBoldFont);
  titlePicture_ = std::move(titlePicture);
  appIconLarge_ = std::move(appIconLarge);
  appIconSmall_ = std::move(appIconSmall);
  setPanelFrame(control(ControlId::Panel_Main_Holder), scaleToDpi(kHolderFrameWidth, dpi));
  layoutControls();
}

void TForm1::layoutControls() {
  for (ControlId parent : {ControlId::None, ControlId::Panel_Main_Holder, ControlId::Panel5}) {
    const HWND parentWindow = parent == ControlId::None ? window_ : control(parent);
    for (const Placed& p : placesIn(parentWindow, parent, holderFillsClient_, dpi_)) {
      if (isSpinEdit(p.id)) {
        place(control(p.id), editPart(p.rect, dpi_));
        place(spinButtons_[p.id == ControlId::SpinEdit_Stunde ? 0 : 1], arrowsPart(p.rect, dpi_));
      } else {
        place(control(p.id), p.rect);
      }
    }
  }
}

void TForm1::setBounds(int left, int top, int width, int height) {
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
