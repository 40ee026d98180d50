#include "app/win/window_menu_win.h"

#include <iterator>
#include <string>
#include <string_view>

#include "program_wait/win/process_table_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/system_library_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {

struct MenuTraits {
  static HMENU invalid() { return nullptr; }
  static void close(HMENU menu) { DestroyMenu(menu); }
};
using UniqueMenu = UniqueResource<HMENU, MenuTraits>;

// A menu entry's text: "&" would mark the next letter as the entry's key.
std::wstring menuText(const std::string& text) {
  std::wstring escaped;
  for (wchar_t c : widen(text)) {
    escaped += c;
    if (c == L'&') escaped += L'&';
  }
  return escaped;
}

// Windows that exist but are not shown (apps of other desktops, suspended apps) are "cloaked"
// from Windows 8 on; Alt+Tab leaves them out.
bool cloaked(HWND window) {
  using GetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);
  static const auto getAttribute = [] {
    const HMODULE dwm = loadSystemLibrary(L"dwmapi.dll");  // stays loaded
    return dwm ? reinterpret_cast<GetWindowAttributeFn>(
                     reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
               : nullptr;
  }();
  constexpr DWORD kCloaked = 14;  // DWMWA_CLOAKED
  DWORD value = 0;
  return getAttribute && SUCCEEDED(getAttribute(window, kCloaked, &value, sizeof value)) && value;
}

// What Alt+Tab shows: visible, not a tool window unless it asks for a task bar button, not owned
// by another window unless it asks likewise, with a title.
bool switchable(HWND window) {
  if (!IsWindowVisible(window) || GetWindowTextLengthW(window) == 0) return false;
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  if (!(exStyle & WS_EX_APPWINDOW) &&
      ((exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) || GetWindow(window, GW_OWNER)))
    return false;
  return !cloaked(window);
}

constexpr wchar_t kCoreWindowClass[] = L"Windows.UI.Core.CoreWindow";

// A Store app's window is a frame of the frame host with the app's own core window inside it,
// which belongs to the app's process.
std::vector<std::uint32_t> coreWindowProcesses(HWND window) {
  std::vector<std::uint32_t> processes;
  for (HWND core = FindWindowExW(window, nullptr, kCoreWindowClass, nullptr); core;
       core = FindWindowExW(window, core, kCoreWindowClass, nullptr)) {
    DWORD process = 0;
    if (GetWindowThreadProcessId(core, &process)) processes.push_back(process);
  }
  return processes;
}

std::string titleOf(HWND window) {
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(
      GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  return narrow(title);
}

BOOL CALLBACK collectWindow(HWND window, LPARAM param) noexcept {
  auto& windows = *reinterpret_cast<std::vector<ProgramWindow>*>(param);
  try {
    if (!switchable(window)) return TRUE;
    std::string title = titleOf(window);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (title.empty()) return TRUE;
    windows.push_back(ProgramWindow{process, std::move(title), coreWindowProcesses(window)});
  } catch (...) {
    // a title that is not valid Unicode, or no memory: that window is left out
  }
  return TRUE;
}

// Every top-level core window, shown or not (whether Alt+Tab shows a suspended app's is not the
// point): only its title ties it to its frame.
BOOL CALLBACK collectCoreWindow(HWND window, LPARAM param) noexcept {
  auto& windows = *reinterpret_cast<std::vector<TopLevelCoreWindow>*>(param);
  try {
    wchar_t className[std::size(kCoreWindowClass) + 1] = {};
    const int length = GetClassNameW(window, className, static_cast<int>(std::size(className)));
    if (length <= 0 || std::wstring_view(className, static_cast<std::size_t>(length)) !=
                           std::wstring_view(kCoreWindowClass))
      return TRUE;
    DWORD process = 0;
    if (!GetWindowThreadProcessId(window, &process)) return TRUE;
    windows.push_back(TopLevelCoreWindow{process, titleOf(window)});
  } catch (...) {
    // a title that is not valid Unicode, or no memory: that window is left out
  }
  return TRUE;
}

}  // namespace

std::vector<ProgramWindow> switchableWindows() {
  std::vector<ProgramWindow> windows;
  EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<TopLevelCoreWindow> topLevelCoreWindows() {
  std::vector<TopLevelCoreWindow> windows;
  EnumWindows(collectCoreWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void WindowMenu::attach(HWND window) {
  window_ = window;
  const HMENU system = GetSystemMenu(window, FALSE);
  if (!system) throwLastError(IDS_WINDOW_MENU_FAILED);
  UniqueMenu programs(CreatePopupMenu());
  if (!programs) throwLastError(IDS_WINDOW_MENU_FAILED);
  const std::wstring startAfter = wideText(IDS_MENU_START_AFTER);
  const std::wstring about = wideText(IDS_MENU_ABOUT);
  if (!AppendMenuW(system, MF_SEPARATOR, 0, nullptr) ||
      !AppendMenuW(system, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(programs.get()),
                   startAfter.c_str()))
    throwLastError(IDS_WINDOW_MENU_FAILED);
  // Inserted, the submenu belongs to the system menu and goes with it.
  programs_ = programs.release();
  if (!AppendMenuW(system, MF_STRING, kQuietCommand, wideText(IDS_MENU_START_QUIET).c_str()) ||
      !AppendMenuW(system, MF_STRING, kStartAtCommand, wideText(IDS_MENU_START_AT).c_str()))
    throwLastError(IDS_WINDOW_MENU_FAILED);
  UniqueMenu recent(CreatePopupMenu());
  if (!recent ||
      !AppendMenuW(system, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(recent.get()),
                   wideText(IDS_MENU_RECENT).c_str()))
    throwLastError(IDS_WINDOW_MENU_FAILED);
  recent_ = recent.release();
  if (!AppendMenuW(system, MF_STRING, kPlanCommand, wideText(IDS_MENU_PLAN).c_str()) ||
      !AppendMenuW(system, MF_STRING, kRunFirstCommand, wideText(IDS_MENU_RUN_FIRST).c_str()) ||
      !AppendMenuW(system, MF_STRING, kSettingsCommand, wideText(IDS_MENU_SETTINGS).c_str()))
    throwLastError(IDS_WINDOW_MENU_FAILED);
  if (!AppendMenuW(system, MF_STRING, kAboutCommand, about.c_str()))
    throwLastError(IDS_WINDOW_MENU_FAILED);
}

void WindowMenu::showAt(POINT point) {
  const HMENU system = GetSystemMenu(window_, FALSE);
  if (!system) return;
  // The system sets these itself when it opens the menu; here it is opened as a plain popup
  // menu, so they are set as they are for any window of fixed size.
  const bool minimised = IsIconic(window_) != FALSE;
  const auto enable = [system](UINT command, bool enabled) {
    EnableMenuItem(system, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  };
  enable(SC_RESTORE, minimised);
  enable(SC_MOVE, !minimised);
  enable(SC_SIZE, false);
  enable(SC_MINIMIZE, !minimised);
  enable(SC_MAXIMIZE, false);
  enable(SC_CLOSE, true);
  // The menu closes when the user clicks elsewhere only while its window is in the foreground.
  SetForegroundWindow(window_);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(system, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                     point.x, point.y, 0, window_, nullptr));
  if (command) SendMessageW(window_, WM_SYSCOMMAND, command, 0);
}

void WindowMenu::opening(HMENU menu) {
  if (!programs_ || menu != programs_) return;
  while (GetMenuItemCount(programs_) > 0) DeleteMenu(programs_, 0, MF_BYPOSITION);
  entries_ = programMenuEntries(switchableWindows(), readProcessTable(), GetCurrentProcessId(),
                                topLevelCoreWindows());
  if (entries_.size() > kMaxPrograms) entries_.resize(kMaxPrograms);
  if (entries_.empty()) {
    AppendMenuW(programs_, MF_STRING | MF_GRAYED, 0, wideText(IDS_MENU_NO_PROGRAMS).c_str());
    return;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i)
    AppendMenuW(programs_, MF_STRING, kFirstProgramCommand + kCommandStep * i,
                menuText(entries_[i].text).c_str());
}

bool WindowMenu::isWindowMenu(HMENU menu, LPARAM initMenuPopup) const {
  // The system says so in the message's high word when it opens the window menu; opened by
  // showAt, the menu is a plain popup menu and known by its handle.
  return HIWORD(initMenuPopup) || (window_ && menu == GetSystemMenu(window_, FALSE));
}

void WindowMenu::showPlan(const std::string& entry) {
  const HMENU system = GetSystemMenu(window_, FALSE);
  if (!system) return;
  // Its "&" marks the entry's key; the plan's days and time have none.
  ModifyMenuW(system, kPlanCommand, MF_BYCOMMAND | MF_STRING, kPlanCommand, widen(entry).c_str());
}

void WindowMenu::showRunFirst(const std::string& entry) {
  const HMENU system = GetSystemMenu(window_, FALSE);
  if (!system) return;
  // Its "&" marks the entry's key; a "&" in the program's name is doubled by the caller.
  ModifyMenuW(system, kRunFirstCommand, MF_BYCOMMAND | MF_STRING, kRunFirstCommand,
              widen(entry).c_str());
}

std::optional<ProgramMenuEntry> WindowMenu::chosenProgram(UINT command) const {
  if (command < kFirstProgramCommand || (command - kFirstProgramCommand) % kCommandStep) return {};
  const std::size_t index = (command - kFirstProgramCommand) / kCommandStep;
  if (index >= entries_.size()) return {};
  return entries_[index];
}
