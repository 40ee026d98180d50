// A stand-in for a program the timer waits for (a conversion, a backup): it shows a window with
// the title given on its command line, so that it is listed among the programs with a window,
// and runs until it is ended. A first word names another kind of window, for the windows Alt+Tab
// leaves out: "--hidden" (not shown), "--tool" (a tool window), "--tool-app" (a tool window that
// asks for a task bar button), "--owned" (owned by a hidden window of its own) or "--core" (not
// shown, of the class of a Store app's core window, as a suspended app's outside its frame).
#include <windows.h>

#include <string>

namespace {

struct WindowKind {
  const wchar_t* option;
  DWORD exStyle;
  bool shown;
  bool owned;
  const wchar_t* className;
};

constexpr WindowKind kKinds[] = {
    {L"--hidden ", 0, false, false, L"Waitee"},
    {L"--tool ", WS_EX_TOOLWINDOW, true, false, L"Waitee"},
    {L"--tool-app ", WS_EX_TOOLWINDOW | WS_EX_APPWINDOW, true, false, L"Waitee"},
    {L"--owned ", 0, true, true, L"Waitee"},
    {L"--core ", 0, false, false, L"Windows.UI.Core.CoreWindow"},
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  std::wstring title(commandLine);
  WindowKind kind{L"", 0, true, false, L"Waitee"};
  for (const WindowKind& k : kKinds) {
    const std::wstring option(k.option);
    if (title.compare(0, option.size(), option) == 0) {
      kind = k;
      title.erase(0, option.size());
    }
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = kind.className;
  RegisterClassW(&wc);
  // The owner has no title and is never shown, so it is no program with a window by itself.
  const HWND owner = kind.owned ? CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0,
                                                  0, 100, 100, nullptr, nullptr, instance, nullptr)
                                : nullptr;
  const HWND window =
      CreateWindowExW(kind.exStyle, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                      100, owner, nullptr, instance, nullptr);
  if (!window) return 1;
  if (kind.shown) ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
