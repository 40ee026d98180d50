// The naive counterpart of the countdown: a window with a Start button that counts plain
// 1000 ms WM_TIMER messages from one periodic SetTimer and, after D + 2 of them, asks the same
// question box the timer asks at expiry. Usage: naive_counter.exe <D seconds> [title]
#include <windows.h>

#include <cwchar>
#include <cwctype>

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr int kStartId = 100;
long gTicksToExpiry = 62;
long gTicks = 0;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kStartId) {
        gTicks = 0;
        SetTimer(window, kTimerId, 1000, nullptr);
        EnableWindow(reinterpret_cast<HWND>(lParam), FALSE);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId && ++gTicks >= gTicksToExpiry) {
        KillTimer(window, kTimerId);
        EnableWindow(GetDlgItem(window, kStartId), TRUE);
        MessageBoxW(window, L"Diesen PC jetzt ausschalten?", L"Best\u00e4tigen", MB_YESNO);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
  wchar_t* rest = nullptr;
  const long seconds = std::wcstol(commandLine ? commandLine : L"60", &rest, 10);
  gTicksToExpiry = seconds + 2;
  while (rest && std::iswspace(*rest)) ++rest;
  const wchar_t* title = rest && *rest ? rest : L"Naiver Zaehler";

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"BenchNaiveCounter";
  if (!RegisterClassExW(&wc)) return 1;
  HWND window = CreateWindowExW(0, wc.lpszClassName, title, WS_POPUP | WS_SYSMENU, CW_USEDEFAULT,
                                CW_USEDEFAULT, 200, 80, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  CreateWindowExW(0, L"Button", L"Start", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 90, 28,
                  window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStartId)), instance,
                  nullptr);
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
