#include "app/win/notice_window_win.h"

#include <optional>
#include <utility>

#include "app/ui/control_layout.h"
#include "countdown/power_notice.h"
#include "app/ui/win/application_win.h"
#include "app/ui/win/dpi_win.h"
#include "app/ui/win/system_colours_win.h"
#include "app/win/window_messages_win.h"
#include "app/ui/win/window_helpers_win.h"
#include "app/ui/win/window_procedure_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/win_error_win.h"
#include "resources/resource_ids.h"

namespace {

// The layout at 96 dpi: a text line above two buttons at the bottom right.
constexpr SIZE kClientSize{330, 92};
constexpr int kMargin = 12;  // around the contents, and to the work area's edges
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
constexpr int kTextHeight = 32;
// The warning below the text: two lines of it, and the notice that much taller.
constexpr int kWarningHeight = 32;
constexpr int kExtendId = 100;  // "+10 Min"; "Abbrechen" is IDCANCEL, so Esc presses it
constexpr int kTextId = 101;
constexpr int kWarningId = 102;

int clientHeight(bool warned) { return kClientSize.cy + (warned ? kWarningHeight : 0); }

// A caption without a close box (closing would leave it open what happens to the countdown),
// above every window that is not topmost itself. Not a tool window: Alt+Tab offers it, with a
// task bar button of its own, so that a keyboard can reach "Abbrechen" and "+10 Min".
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

void registerNoticeClass(WNDPROC procedure) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = moduleInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(moduleInstance(), MAKEINTRESOURCEW(IDI_APP_ICON));  // in Alt+Tab
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kNoticeClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throwLastError(IDS_NOTICE_CLASS_FAILED);
}

// The notice's place at that resolution: the bottom right of the work area.
RECT placeOnWorkArea(const RECT& work, int dpi, bool warned) {
  const SIZE size = windowSizeForClient(
      SIZE{scaleToDpi(kClientSize.cx, dpi), scaleToDpi(clientHeight(warned), dpi)}, kStyle,
      kExStyle, dpi);
  const Rect place = noticePlace(Rect{work.left, work.top, work.right, work.bottom},
                                 Size{size.cx, size.cy}, scaleToDpi(kMargin, dpi));
  return RECT{place.left, place.top, place.right, place.bottom};
}

RECT workAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

}  // namespace

NoticeWindow::NoticeWindow(HWND mainWindow, AccessibilityCalls& accessibility,
                           const std::wstring& title, const std::wstring& text,
                           const std::wstring& warning)
    : mainWindow_(mainWindow),
      announcer_(accessibility),
      initialText_(text),
      initialWarning_(warning),
      warned_(!warning.empty()),
      dpi_(dpiForWindow(mainWindow)) {
  registerNoticeClass(windowProcedure<NoticeWindow>);
  // Created where it stays: at the bottom right of the work area of the main window's monitor,
  // at that monitor's resolution. A window created elsewhere and then moved onto a monitor of
  // another resolution gets WM_DPICHANGED with its size scaled once more. Not owned by the main
  // window, so that it shows while the main window is minimised.
  const RECT place = placeOnWorkArea(monitorWorkArea(mainWindow_), dpi_, warned_);
  CreateWindowExW(kExStyle, kNoticeClass, title.c_str(), kStyle, place.left, place.top,
                  place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                  moduleInstance(), this);
  if (creationError_) std::rethrow_exception(creationError_);
  if (!window_) throwLastError(IDS_NOTICE_FAILED);
  // Shown without activation: the user's keystrokes keep going where they went.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Not activated, it would not be read out: screen readers that follow WinEvents announce
  // alerts, as they do message boxes. (OBJID_ALERT is the system's own message boxes'
  // identifier; a program's window names its client area.) The words come with announce().
  NotifyWinEvent(EVENT_SYSTEM_ALERT, window_, OBJID_CLIENT, CHILDID_SELF);
}

NoticeWindow::~NoticeWindow() {
  if (window_) DestroyWindow(window_);
}

void NoticeWindow::setText(const std::wstring& text, const std::wstring& warning) {
  SetWindowTextW(textLine_, text.c_str());
  SetWindowTextW(warningLine_, warning.c_str());
  if (warning.empty() == !warned_) return;
  warned_ = !warning.empty();
  placeOnMonitor(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
  layoutControls();
}

void NoticeWindow::announce(const std::wstring& words, bool withWarning) {
  announcer_.announce(words, withWarning);
}

void NoticeWindow::placeOnMonitor(HMONITOR monitor) {
  const RECT place = placeOnWorkArea(workAreaOf(monitor), dpi_, warned_);
  SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void NoticeWindow::keepOnTop() {
  // A window that became topmost after the notice would cover it; moving the notice to the top
  // of the topmost windows again puts it above such a window.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND NoticeWindow::createChild(const wchar_t* className, const wchar_t* caption, DWORD style,
                               int id) {
  const HWND child =
      CreateWindowExW(0, className, caption, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), moduleInstance(), nullptr);
  if (!child) throwLastError(IDS_NOTICE_FAILED);
  return child;
}

void NoticeWindow::applyDpi(int dpi) {
  dpi_ = dpi;
  // The old font goes only once no control uses it any more.
  UniqueFont font = createTahoma(scaleToDpi(13, dpi), FW_NORMAL);
  for (HWND child : {textLine_, warningLine_, cancel_, extend_})
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  font_ = std::move(font);
  layoutControls();
}

void NoticeWindow::layoutControls() {
  const auto s = [this](int value) { return scaleToDpi(value, dpi_); };
  MoveWindow(textLine_, s(kMargin), s(kMargin), s(kClientSize.cx - 2 * kMargin), s(kTextHeight),
             TRUE);
  MoveWindow(warningLine_, s(kMargin), s(kMargin + kTextHeight), s(kClientSize.cx - 2 * kMargin),
             warned_ ? s(kWarningHeight) : 0, TRUE);
  const int top = s(clientHeight(warned_) - kMargin - kButtonHeight);
  const int extendLeft = s(kClientSize.cx - kMargin - kButtonWidth);
  const int cancelLeft = s(kClientSize.cx - kMargin - 2 * kButtonWidth - kButtonGap);
  MoveWindow(cancel_, cancelLeft, top, s(kButtonWidth), s(kButtonHeight), TRUE);
  MoveWindow(extend_, extendLeft, top, s(kButtonWidth), s(kButtonHeight), TRUE);
}

LRESULT NoticeWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Controls that cannot all be made fail the window's creation; the constructor passes
      // the error on.
      try {
        textLine_ = createChild(L"STATIC", initialText_.c_str(), SS_LEFT | SS_NOPREFIX, kTextId);
        warningLine_ =
            createChild(L"STATIC", initialWarning_.c_str(), SS_LEFT | SS_NOPREFIX, kWarningId);
        cancel_ = createChild(L"BUTTON", wideText(IDS_NOTICE_CANCEL).c_str(),
                              BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, IDCANCEL);
        extend_ = createChild(L"BUTTON", wideText(IDS_NOTICE_EXTEND).c_str(),
                              BS_PUSHBUTTON | WS_TABSTOP, kExtendId);
        focused_ = cancel_;
        applyDpi(dpi_);
        announcer_.attach(window_, textLine_, warningLine_);
      } catch (...) {
        creationError_ = std::current_exception();
        return -1;
      }
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDCANCEL) PostMessageW(mainWindow_, kNoticeCancel, 0, 0);
        if (LOWORD(wParam) == kExtendId) PostMessageW(mainWindow_, kNoticeExtend, 0, 0);
      }
      return 0;
    case WM_CLOSE:  // Alt+F4, as Esc: the safe way out is to stop
      PostMessageW(mainWindow_, kNoticeCancel, 0, 0);
      return 0;
    case WM_ACTIVATE:
      // The focus goes back to the button that had it, so Enter and Tab work at once.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus == cancel_ || focus == extend_) focused_ = focus;
      } else {
        SetFocus(focused_);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return faceColours(reinterpret_cast<HDC>(wParam));
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      followColourChange(window_, message);
      return 0;
    case WM_GETOBJECT:
      if (const std::optional<LRESULT> answer = announcer_.answerGetObject(wParam, lParam))
        return *answer;
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_DESTROY:
      announcer_.detach();
      return 0;
    case WM_DPICHANGED: {
      // The suggested rectangle tells the monitor; the place is the notice's own rule there, so
      // that its size is never scaled twice and it never reaches past the work area.
      const RECT& suggested = *reinterpret_cast<RECT*>(lParam);
      applyDpi(LOWORD(wParam));
      placeOnMonitor(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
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
