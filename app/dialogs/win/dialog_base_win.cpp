#include "app/dialogs/win/dialog_base_win.h"

#include <algorithm>
#include <utility>

#include "app/ui/control_layout.h"
#include "app/dialogs/dialog_entries.h"
#include "app/ui/win/application_win.h"
#include "app/ui/win/dpi_win.h"
#include "app/ui/win/system_colours_win.h"
#include "app/ui/win/window_helpers_win.h"
#include "app/ui/win/window_procedure_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kFontHeight = 13;  // pixels at 96 dpi, as in the main window

void registerDialogClass(const wchar_t* className, int failedId) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProcedure<DialogBase>;
  wc.hInstance = moduleInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = className;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throwLastError(failedId);
}

// The top left corner that keeps a window of that size whole inside the work area, as near to
// the one asked for as it can be.
POINT insideWorkArea(const RECT& work, POINT asked, SIZE size) {
  return POINT{std::max<LONG>(work.left, std::min<LONG>(asked.x, work.right - size.cx)),
               std::max<LONG>(work.top, std::min<LONG>(asked.y, work.bottom - size.cy))};
}

std::wstring trimmed(const std::wstring& text) {
  const std::size_t begin = text.find_first_not_of(L' ');
  if (begin == std::wstring::npos) return {};
  return text.substr(begin, text.find_last_not_of(L' ') - begin + 1);
}

}  // namespace

DialogBase::DialogBase(HWND owner, const DialogFrame& frame, std::vector<DialogControl> controls)
    : owner_(owner), frame_(frame), places_(std::move(controls)), dpi_(dpiForWindow(owner)) {
  registerDialogClass(frame_.className, frame_.failedId);
}

DialogBase::~DialogBase() {
  if (window_) DestroyWindow(window_);
}

SIZE DialogBase::windowSize(int dpi) const {
  return windowSizeForClient(
      SIZE{scaleToDpi(frame_.clientSize.cx, dpi), scaleToDpi(frame_.clientSize.cy, dpi)}, kStyle,
      kExStyle, dpi);
}

int DialogBase::runModal(int focusId) {
  // Centred over the main window at its monitor's resolution, so that it opens where the user
  // looks and is not scaled a second time by a move to another monitor.
  const SIZE size = windowSize(dpi_);
  RECT ownerRect;
  GetWindowRect(owner_, &ownerRect);
  const POINT place = insideWorkArea(monitorWorkArea(owner_),
                                     POINT{(ownerRect.left + ownerRect.right - size.cx) / 2,
                                           (ownerRect.top + ownerRect.bottom - size.cy) / 2},
                                     size);
  const int left = place.x;
  const int top = place.y;
  CreateWindowExW(kExStyle, frame_.className, wideText(frame_.titleId).c_str(), kStyle, left, top,
                  size.cx, size.cy, owner_, nullptr, moduleInstance(),
                  static_cast<DialogBase*>(this));
  if (creationError_) std::rethrow_exception(creationError_);
  if (!window_) throwLastError(frame_.failedId);

  // Modal: the main window takes no input meanwhile, but its timers and messages go on.
  EnableWindow(owner_, FALSE);
  focus_.focus(item(focusId));  // the control to take the focus as the dialog is activated
  ShowWindow(window_, SW_SHOW);
  initializeKeyboardCues(window_);
  SetFocus(item(focusId));
  MSG message{};
  // The dialog also goes when its owner is destroyed (the session ends meanwhile).
  while (!done_ && window_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is asked to end: the loop that owns the program takes the request on.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    // Tab, Shift+Tab, the keys of the labels, Enter and Esc, as in the system's dialogs.
    showKeyboardCuesFor(window_, message);
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The owner is enabled before the dialog goes, so that it becomes the active window again:
  // the window manager passes the activation of a destroyed window to its owner only where the
  // owner is enabled, and to some other program's window otherwise.
  EnableWindow(owner_, TRUE);
  if (window_) DestroyWindow(window_);
  return done_ ? result_ : IDCANCEL;
}

void DialogBase::end(int result) {
  result_ = result;
  done_ = true;
}

void DialogBase::onCommand(int id, WORD) {
  if (id == IDCANCEL) end(IDCANCEL);
}

void DialogBase::onTimer(UINT_PTR) {}

bool DialogBase::checked(int id) const {
  return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void DialogBase::setChecked(int id, bool on) {
  SendMessageW(item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DialogBase::setItemText(int id, const std::wstring& text) {
  SetWindowTextW(item(id), text.c_str());
}

std::string DialogBase::labelOf(int textId) {
  std::string plain;
  for (char c : text(textId))
    if (c != '&') plain += c;
  return plain;
}

void DialogBase::complain(const std::string& message, int focusId) {
  MessageBoxW(window_, widen(message).c_str(), applicationTitle().c_str(), MB_OK | MB_ICONWARNING);
  SetFocus(item(focusId));
  SendMessageW(item(focusId), EM_SETSEL, 0, -1);
}

std::optional<std::int32_t> DialogBase::numberIn(int editId, int labelId, std::int32_t minimum,
                                                 std::int32_t maximum) {
  const std::wstring number = trimmed(windowText(item(editId)));
  std::int64_t value = 0;
  bool valid = !number.empty();
  for (wchar_t c : number) {
    if (c < L'0' || c > L'9' || value > maximum) {
      valid = false;
      break;
    }
    value = value * 10 + (c - L'0');
  }
  if (valid && value >= minimum && value <= maximum) return static_cast<std::int32_t>(value);
  complain(formatText(IDS_DIALOG_BAD_NUMBER,
                      {labelOf(labelId), std::to_string(minimum), std::to_string(maximum)}),
           editId);
  return std::nullopt;
}

std::optional<ClockTime> DialogBase::clockTimeIn(int editId) {
  const std::wstring typed = windowText(item(editId));
  std::optional<ClockTime> time;
  std::string shown;
  try {
    shown = narrow(trimmed(typed));
    time = parseClockTime(shown);
  } catch (const TextConversionError&) {
    // Not valid Unicode: certainly no clock time, and named as far as it can be.
  }
  if (time) return time;
  complain(formatText(IDS_DIALOG_BAD_TIME, {shown}), editId);
  return std::nullopt;
}

void DialogBase::createControls() {
  for (const DialogControl& place : places_) {
    if (place.nameId) {
      // Named by a static text right before it in z-order, as Active Accessibility names a
      // field (GW_HWNDPREV), that is never shown: Microsoft's guidance for Win32 names says this
      // works "even when ... the label is defined with NOT WS_VISIBLE", and no screen reader
      // meets the label itself. Otherwise the field would take its name from whatever static
      // text came before it, a neighbour's live value, say.
      const std::wstring name = place.nameUnitId
                                    ? wideFormat(IDS_DIALOG_FIELD_NAME,
                                                 {labelOf(place.nameId), labelOf(place.nameUnitId)})
                                    : widen(labelOf(place.nameId));
      const HWND label =
          CreateWindowExW(0, L"STATIC", name.c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                          window_, nullptr, moduleInstance(), nullptr);
      if (!label) throwLastError(frame_.failedId);
      names_.push_back(label);
    }
    const std::wstring caption = place.textId ? wideText(place.textId) : std::wstring();
    const HWND control = CreateWindowExW(
        place.className == std::wstring(L"EDIT") ? WS_EX_CLIENTEDGE : 0, place.className,
        caption.c_str(), WS_CHILD | WS_VISIBLE | place.style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), moduleInstance(), nullptr);
    if (!control) throwLastError(frame_.failedId);
    controls_.push_back(control);
  }
}

void DialogBase::applyDpi(int dpi) {
  dpi_ = dpi;
  UniqueFont font = createTahoma(scaleToDpi(kFontHeight, dpi), FW_NORMAL);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const RECT& r = places_[i].rect;
    MoveWindow(controls_[i], scaleToDpi(r.left, dpi), scaleToDpi(r.top, dpi),
               scaleToDpi(r.right - r.left, dpi), scaleToDpi(r.bottom - r.top, dpi), TRUE);
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  }
  for (const HWND label : names_)
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  font_ = std::move(font);  // the old font goes once no control uses it
}

LRESULT DialogBase::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // A dialog without all its controls and their values must not open: -1 makes
      // CreateWindowExW fail, and runModal passes the error on.
      focus_.attach(window_);
      try {
        createControls();
        applyDpi(dpi_);
        fillControls();
      } catch (...) {
        creationError_ = std::current_exception();
        return -1;
      }
      return 0;
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case DM_GETDEFID:
      // Enter in a field that is no push button presses OK. (IsDialogMessageW asks with this
      // message, which is WM_USER: no dialog uses WM_USER messages of its own.)
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_TIMER:
      onTimer(wParam);
      return 0;
    case WM_NEXTDLGCTL: {
      // The dialog manager's way of moving the focus (DefDlgProc handles it in the system's
      // dialogs, which this window is not): Wine's IsDialogMessageW sends it for the key of a
      // label, first to the label, then on to the next field. The documentation of
      // WM_NEXTDLGCTL: a nonzero low word of lParam names the control in wParam; otherwise
      // wParam says previous (nonzero) or next. A field is entered with its text selected, as
      // the system's dialogs do.
      const HWND next = LOWORD(lParam)
                            ? reinterpret_cast<HWND>(wParam)
                            : GetNextDlgTabItem(window_, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (!next || !IsChild(window_, next)) return 0;
      SetFocus(next);
      if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
      return 0;
    }
    case WM_ACTIVATE:
      focus_.onActivate(wParam);
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_SETFOCUS:
      focus_.onSetFocus();
      return 0;
    case WM_CLOSE:
      onCommand(IDCANCEL, BN_CLICKED);  // the close box and Alt+F4, as Abbrechen
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return faceColours(reinterpret_cast<HDC>(wParam));
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      followColourChange(window_, message);
      return 0;
    case WM_DPICHANGED: {
      // The suggested rectangle tells where on the new monitor; the size is the dialog's own
      // there, its client area scaled with its controls, so that they stay inside it whatever
      // size is suggested. It stays whole inside that monitor's work area.
      const RECT& suggested = *reinterpret_cast<RECT*>(lParam);
      applyDpi(LOWORD(wParam));
      const SIZE size = windowSize(dpi_);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), &monitor);
      const POINT place =
          insideWorkArea(monitor.rcWork, POINT{suggested.left, suggested.top}, size);
      SetWindowPos(window_, nullptr, place.x, place.y, size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return result;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}
