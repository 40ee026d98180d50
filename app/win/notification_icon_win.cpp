#include "app/win/notification_icon_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "app/ui/win/dpi_win.h"
#include "app/ui/win/window_helpers_win.h"
#include "common/win/system_library_win.h"
#include "resources/resource_ids.h"

namespace {

// Looked up at run time: the 32-bit build must start on systems that lack these functions.
template <typename Function>
Function systemFunction(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  if (!handle) handle = loadSystemLibrary(module);  // stays loaded for the process's lifetime
  return handle ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)))
                : nullptr;
}

// The small icon's size at that resolution, as the system draws small icons there.
int smallIconSize(int dpi) {
  using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
  static const auto forDpi =
      systemFunction<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
  if (forDpi) {
    const int size = forDpi(SM_CXSMICON, static_cast<UINT>(dpi));
    if (size > 0) return size;
  }
  return MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, systemDpi());
}

int resourceOf(TrayPicture picture) {
  switch (picture) {
    case TrayPicture::Counting:
      return IDI_TRAY_COUNTING;
    case TrayPicture::Waiting:
      return IDI_TRAY_WAITING;
    case TrayPicture::Idle:
      break;
  }
  return IDI_TRAY_IDLE;
}

// The picture at that size: LoadIconWithScaleDown (common controls 6) scales down from the
// nearest larger image where the icon has none of that size, which keeps it sharp; LoadImageW
// where it is missing.
UniqueIcon loadPicture(int resourceId, int size) {
  using LoadIconWithScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
  static const auto scaleDown =
      systemFunction<LoadIconWithScaleDownFn>(L"comctl32.dll", "LoadIconWithScaleDown");
  HICON icon = nullptr;
  if (scaleDown &&
      SUCCEEDED(scaleDown(moduleInstance(), MAKEINTRESOURCEW(resourceId), size, size, &icon)))
    return UniqueIcon(icon);
  return UniqueIcon(static_cast<HICON>(LoadImageW(moduleInstance(), MAKEINTRESOURCEW(resourceId),
                                                  IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// The icon the shell shows now (the program has one at a time), for the last-chance removal.
NotificationIcon* shownIcon = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

// Microsoft's documentation of SetUnhandledExceptionFilter: the filter runs on the thread that
// failed, for an exception nothing else handled, before the process ends; EXCEPTION_CONTINUE_SEARCH
// lets Windows go on as it would (the error report), after a filter set earlier has had its say.
LONG WINAPI removeIconOnCrash(EXCEPTION_POINTERS* exception) {
  removeShownIconAfterCrash();
  return previousFilter ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void removeShownIconAfterCrash() {
  NotificationIcon* const icon = shownIcon;
  shownIcon = nullptr;  // once, even if the removal itself fails
  if (icon) icon->remove();
}

bool SystemNotifyIconCalls::notify(DWORD message, const NOTIFYICONDATAW& data) {
  using ShellNotifyIconFn = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAW*);
  static const auto shellNotifyIcon =
      systemFunction<ShellNotifyIconFn>(L"shell32.dll", "Shell_NotifyIconW");
  if (!shellNotifyIcon) return false;
  NOTIFYICONDATAW copy = data;
  return shellNotifyIcon(message, &copy) != FALSE;
}

UINT SystemNotifyIconCalls::taskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

int SystemNotifyIconCalls::taskbarDpi() {
  // The notification area is on the task bar of the primary monitor.
  const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  return taskbar ? dpiForWindow(taskbar) : systemDpi();
}

std::wstring trayTipText(const std::wstring& tip) {
  // szTip holds 128 characters with the terminating null.
  constexpr std::size_t kMost = 127;
  if (tip.size() <= kMost) return tip;
  std::size_t cut = kMost - 1;
  // Never between the two halves of a character beyond the basic plane.
  if (tip[cut - 1] >= 0xD800 && tip[cut - 1] <= 0xDBFF) --cut;
  return tip.substr(0, cut) + L"\u2026";
}

void NotificationIcon::attach(HWND window, UINT callbackMessage) {
  window_ = window;
  callbackMessage_ = callbackMessage;
  static const bool filterSet = [] {
    previousFilter = SetUnhandledExceptionFilter(removeIconOnCrash);
    return true;
  }();
  (void)filterSet;
  // A program started as administrator takes no messages from Explorer, which runs with less,
  // unless it lets these through: the icon's own and the task bar's news that it was made
  // again. ChangeWindowMessageFilterEx is there from Windows 7 on.
  using ChangeWindowMessageFilterExFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  static const auto allow =
      systemFunction<ChangeWindowMessageFilterExFn>(L"user32.dll", "ChangeWindowMessageFilterEx");
  constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
  if (!allow) return;
  allow(window, callbackMessage, kAllow, nullptr);
  allow(window, calls_.taskbarCreatedMessage(), kAllow, nullptr);
}

NOTIFYICONDATAW NotificationIcon::data(UINT flags) const {
  // Known by window and number, never by a GUID: Microsoft's documentation of NOTIFYICONDATA
  // says that the system registers an icon's GUID with the full path of the program that adds
  // it first, and refuses the icon to the same program once it has moved to another folder.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kId;
  data.uFlags = flags;
  data.uCallbackMessage = callbackMessage_;
  if (flags & NIF_TIP) std::wcsncpy(data.szTip, tip_.c_str(), std::size(data.szTip) - 1);
  return data;
}

HICON NotificationIcon::picture(TrayPicture picture) {
  const int size = smallIconSize(calls_.taskbarDpi());
  if (size != size_) {
    for (UniqueIcon& loaded : pictures_) loaded.reset();
    size_ = size;
  }
  UniqueIcon& loaded = pictures_[static_cast<std::size_t>(picture)];
  if (!loaded) loaded = loadPicture(resourceOf(picture), size);
  if (!loaded) loaded = loadPicture(IDI_APP_ICON, size);  // a picture at least
  return loaded.get();
}

bool NotificationIcon::add() {
  NOTIFYICONDATAW full = data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
  full.hIcon = picture(picture_);
  // A call fails while there is no task bar (Explorer not started yet) and may fail while it is
  // busy, without telling whether it took the icon all the same: a second try after a failed
  // one first asks to change an icon that may be there.
  const bool there =
      (addFailed_ && calls_.notify(NIM_MODIFY, full)) || calls_.notify(NIM_ADD, full);
  addFailed_ = !there;
  if (!there) return false;
  // Version 4: Enter, Space and clicks come as NIN_SELECT and NIN_KEYSELECT, the context menu
  // (right click, Shift+F10, the menu key) as WM_CONTEXTMENU, with the icon's place; set after
  // each NIM_ADD, as the documentation asks. The standard tooltip stays (NIF_SHOWTIP), which
  // version 4 would otherwise leave to a pop-up of the program's own.
  NOTIFYICONDATAW version = data(0);
  version.uVersion = NOTIFYICON_VERSION_4;
  calls_.notify(NIM_SETVERSION, version);
  added_ = true;
  shownIcon = this;
  shownPicture_ = picture_;
  shownTip_ = tip_;
  return true;
}

void NotificationIcon::show(TrayPicture picture, const std::wstring& tip) {
  wanted_ = true;
  picture_ = picture;
  tip_ = trayTipText(tip);
  if (!window_) return;
  if (!added_) {
    add();
    return;
  }
  UINT flags = 0;
  if (shownPicture_ != picture_) flags |= NIF_ICON;
  if (shownTip_ != tip_) flags |= NIF_TIP | NIF_SHOWTIP;
  if (!flags) return;
  NOTIFYICONDATAW changed = data(flags);
  if (flags & NIF_ICON) changed.hIcon = this->picture(picture_);
  if (calls_.notify(NIM_MODIFY, changed)) {
    shownPicture_ = picture_;
    shownTip_ = tip_;
    return;
  }
  // The shell no longer has it (Explorer ended): added again as soon as it takes it.
  added_ = false;
  addFailed_ = true;
}

void NotificationIcon::remove() {
  wanted_ = false;
  if (shownIcon == this) shownIcon = nullptr;
  if (!added_) return;
  calls_.notify(NIM_DELETE, data(0));
  added_ = false;
  shownPicture_.reset();
  shownTip_.clear();
}

void NotificationIcon::taskbarCreated() {
  added_ = false;
  addFailed_ = false;
  shownPicture_.reset();
  shownTip_.clear();
  if (wanted_ && window_) add();
}

void NotificationIcon::resolutionChanged() {
  if (!added_ || smallIconSize(calls_.taskbarDpi()) == size_) return;
  NOTIFYICONDATAW changed = data(NIF_ICON);
  changed.hIcon = picture(picture_);
  calls_.notify(NIM_MODIFY, changed);
}

void NotificationIcon::returnFocus() {
  if (added_) calls_.notify(NIM_SETFOCUS, data(0));
}
