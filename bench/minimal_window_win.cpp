// The floor for start-up time and memory: one empty top-level window and a message loop, built
// with the same toolchain and flags as the timer. The window title comes from the command line
// so that the benchmark driver finds it the same way it finds the timer's window.
//
// Built a second time with BENCH_PLATFORM_LIBRARIES: the same empty window, but first it loads
// what the timer needs from the platform before its window shows (COM apartment, MSXML 6.0
// document, common controls 6 through the timer's manifest, the power library, the DPI
// library), which separates the cost of those libraries from the cost of the timer's own code.
#include <windows.h>
#ifdef BENCH_PLATFORM_LIBRARIES
#include <commctrl.h>
#include <objbase.h>
#endif

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

#ifdef BENCH_PLATFORM_LIBRARIES
void loadPlatformLibraries() {
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  CLSID clsid;
  IUnknown* document = nullptr;
  if (SUCCEEDED(CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &clsid)) &&
      SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                 reinterpret_cast<void**>(&document))))
    document->Release();
  if (HMODULE power = LoadLibraryW(L"PowrProf.dll")) FreeLibrary(power);
  LoadLibraryW(L"Shcore.dll");  // kept, as the DPI functions are
}
#endif

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
#ifdef BENCH_PLATFORM_LIBRARIES
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  loadPlatformLibraries();
#endif
  const wchar_t* title = commandLine && *commandLine ? commandLine : L"Leeres Fenster";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"BenchMinimalWindow";
  if (!RegisterClassExW(&wc)) return 1;
  HWND window = CreateWindowExW(0, wc.lpszClassName, title, WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX,
                                CW_USEDEFAULT, CW_USEDEFAULT, 360, 220, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
#ifdef BENCH_PLATFORM_LIBRARIES
  if (SUCCEEDED(com)) CoUninitialize();
#endif
  return static_cast<int>(message.wParam);
}
