// Looks at the timer's window from another process, as automation tools do, and prints what it
// finds as lines of text for the end-to-end scripts:
//   window_probe state            one line per control: name-independent facts (class, text,
//                                 enabled, checked, progress, screen rectangle), then the window
//   window_probe dialog           the caption, text and buttons of an open message box
//   window_probe press <id>       presses button <id> (1 OK, 6 Yes, 7 No) of the open message box
//   window_probe move <x> <y>     moves the window's top-left corner there, as another program
//                                 would (SetWindowPos, size kept)
//   window_probe notice           the notice before a power action and its controls, as state
//                                 does, then a line "foreground" naming the class of the
//                                 foreground window
//   window_probe menu             the open popup menus (class #32768), as state prints windows,
//                                 and for each a line "item" per entry with its text, where the
//                                 system lets another process read the menu
//   window_probe focus            the control of the timer's window that has the keyboard
//                                 focus, as state prints windows
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"Veskaro 2024";

std::wstring classOf(HWND window) {
  wchar_t buffer[64] = {};
  GetClassNameW(window, buffer, 64);
  return buffer;
}

std::wstring textOf(HWND window) {
  wchar_t buffer[4096] = {};
  // From another process GetWindowText reads only the text stored with the window, which an
  // edit control does not keep up to date: ask the edit itself for what it shows.
  DWORD_PTR copied = 0;
  if (classOf(window) == L"Edit" &&
      SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer),
                          SMTO_ABORTIFHUNG, 5000, &copied))
    return buffer;
  GetWindowTextW(window, buffer, 4096);
  return buffer;
}

void printUtf8(const std::wstring& text) {
  char buffer[16384];
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
  if (n > 0) std::fputs(buffer, stdout);
}

void printWindow(HWND window, const wchar_t* kind) {
  RECT r;
  GetWindowRect(window, &r);
  const std::wstring cls = classOf(window);
  long checked = -1, position = -1, maximum = -1;
  if (cls == L"Button") checked = static_cast<long>(SendMessageW(window, BM_GETCHECK, 0, 0));
  if (cls == L"msctls_progress32") {
    position = static_cast<long>(SendMessageW(window, PBM_GETPOS, 0, 0));
    maximum = static_cast<long>(SendMessageW(window, PBM_GETRANGE, FALSE, 0));
  }
  wchar_t line[256];
  std::swprintf(line, 256, L"%ls\t%ls\t%d\t%d\t%d\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t", kind,
                cls.c_str(), IsWindowEnabled(window) ? 1 : 0, IsWindowVisible(window) ? 1 : 0,
                IsIconic(window) ? 1 : 0, checked, position, maximum, r.left, r.top, r.right,
                r.bottom);
  printUtf8(line);
  // One line per window: line breaks in a text (a message box's) are written as "\n".
  std::wstring text;
  for (wchar_t c : textOf(window)) {
    if (c == L'\n')
      text += L"\\n";
    else if (c != L'\r')
      text += c;
  }
  printUtf8(text);
  std::fputs("\n", stdout);
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
  printWindow(child, L"child");
  return TRUE;
}

// A named CALLBACK function, not a lambda: a lambda converts only to a pointer of the default
// calling convention, which on i686 is not the __stdcall that EnumWindows calls.
BOOL CALLBACK rememberDialog(HWND window, LPARAM param) {
  if (classOf(window) == L"#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

HWND findDialog() {
  HWND found = nullptr;
  EnumWindows(rememberDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"state";
  if (command == L"state") {
    const HWND window = FindWindowW(L"TForm1", kTitle);
    if (!window) return 2;
    printWindow(window, L"window");
    EnumChildWindows(window, printChild, 0);
    return 0;
  }
  if (command == L"count") {
    // How many main windows of the timer there are, shown or not.
    int count = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"TForm1", kTitle); w;
         w = FindWindowExW(nullptr, w, L"TForm1", kTitle))
      ++count;
    std::printf("%d\n", count);
    return 0;
  }
  if (command == L"notice") {
    const HWND notice = FindWindowW(L"TNotice", nullptr);
    if (!notice) return 2;
    printWindow(notice, L"window");
    EnumChildWindows(notice, printChild, 0);
    std::fputs("foreground\t", stdout);
    printUtf8(classOf(GetForegroundWindow()));
    std::fputs("\n", stdout);
    return 0;
  }
  if (command == L"menu") {
    bool any = false;
    for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
         menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
      if (!IsWindowVisible(menu)) continue;
      any = true;
      printWindow(menu, L"menu");
      constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU
      const HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, kGetMenu, 0, 0));
      for (int i = 0; items && i < GetMenuItemCount(items); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(items, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        std::fputs("item\t", stdout);
        printUtf8(text);
        std::fputs("\n", stdout);
      }
    }
    return any ? 0 : 2;
  }
  if (command == L"focus") {
    const HWND window = FindWindowW(L"TForm1", kTitle);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!window || !GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
        !info.hwndFocus)
      return 2;
    printWindow(info.hwndFocus, L"focus");
    return 0;
  }
  if (command == L"move" && argc > 3) {
    const HWND window = FindWindowW(L"TForm1", kTitle);
    if (!window) return 2;
    const int x = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    const int y = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : 5;
  }
  if (command == L"load" && argc > 2) {
    // Loads a library by its full path, as a check that a library planted for a test works.
    return LoadLibraryW(argv[2]) ? 0 : 6;
  }
  const HWND dialog = findDialog();
  if (!dialog) return 3;
  if (command == L"dialog") {
    printWindow(dialog, L"dialog");
    EnumChildWindows(dialog, printChild, 0);
    return 0;
  }
  if (command == L"press" && argc > 2) {
    const HWND button = GetDlgItem(dialog, std::wcstol(argv[2], nullptr, 10));
    if (!button) return 4;
    SendMessageW(button, BM_CLICK, 0, 0);
    return 0;
  }
  return 1;
}
