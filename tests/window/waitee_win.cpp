// A stand-in for a program the timer waits for (a conversion, a backup): it shows a window with
// the title given on its command line, so that it is listed among the programs with a window,
// and runs until it is ended. A first word names another kind of window, for the windows Alt+Tab
// leaves out: "--hidden" (not shown), "--tool" (a tool window), "--tool-app" (a tool window that
// asks for a task bar button) or "--owned" (owned by a hidden window of its own).
#include <windows.h>

#include <string>

namespace {

struct WindowKind {
  const wchar_t* option;
  DWORD exStyle;
  bool shown;
  bool owned;
};

constexpr WindowKind kKinds[] = {
    {L"--hidden ", 0, false, false},
    {L"--tool ", WS_EX_TOOLWINDOW, true, false},
    {L"--tool-app ", WS_EX_TOOLWINDOW | WS_EX_APPWINDOW, true, false},
    {L"--owned ", 0, true, true},
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"Waitee";
  RegisterClassW(&wc);
  std::wstring title(commandLine);
  WindowKind kind{L"", 0, true, false};
  for (const WindowKind& k : kKinds) {
    const std::wstring option(k.option);
    if (title.compare(0, option.size(), option) == 0) {
      kind = k;
      title.erase(0, option.size());
    }
  }
  // The owner has no title and is never shown, so it is no program with a window by itself.
  const HWND owner = kind.owned ? CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0,
                                                  0, 100, 100, nullptr, nullptr, instance, nullptr)
                                : nullptr;
  const HWND window =
      CreateWindowExW(kind.exStyle, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                      200, 100, owner, nullptr, instance, nullptr);
  if (!window) return 1;
  if (kind.shown) ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
