// The floor for the timer's own window: the same window written straight against Win32, with
// no layers of its own. A frameless popup holding the same real child controls (panels as a
// small class that paints its caption centred, push buttons, two options, a check box, two
// EDIT + up-down pairs, a progress bar, the title picture), the same fonts, the same manifest
// and icons; before it shows, it reads the same settings file next to the executable through
// MSXML 6.0 and asks the power library whether hibernation is allowed.
//
// Start reads the two edits and counts down with one periodic 1000 ms SetTimer: each tick sets
// the status text and steps the progress bar back by one; after the last tick the question box
// "Bestätigen" comes as in the timer. Stop ends the count. The benchmark drives it exactly as
// it drives the timer: a settings file, then BM_CLICK on "Start" and "Stop".
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <oleauto.h>
#include <msxml2.h>

#include <cwchar>
#include <initializer_list>

#include "resource_ids.h"

namespace {

constexpr wchar_t kTitle[] = L"Veskaro 2024";
constexpr wchar_t kPanelClass[] = L"PlainPanel";
constexpr wchar_t kWindowClass[] = L"PlainTimerWindow";
constexpr UINT_PTR kTimerId = 1;

enum Id {
  kHolder = 100,
  kTitleBar,
  kPicture,
  kCaption,
  kAbout,
  kMinimize,
  kClose,
  kShutDown,
  kHibernate,
  kAsk,
  kHoursLabel,
  kMinutesLabel,
  kHours,
  kMinutes,
  kStart,
  kStop,
  kStatus,
  kProgress,
  kHoursArrows,
  kMinutesArrows,
};

enum Font { kWindowFont, kLargeFont, kLargeBoldFont };

struct Control {
  Id id;
  Id parent;  // 0: the window itself
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
  const wchar_t* text;
  int left, top, right, bottom;  // in the parent's client area at 96 dpi
  Font font;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kPanel = kChild | WS_CLIPCHILDREN;
constexpr DWORD kButton = kChild | WS_TABSTOP | WS_GROUP;
constexpr DWORD kArrows = kChild | UDS_ARROWKEYS | UDS_HOTTRACK | UDS_SETBUDDYINT | UDS_NOTHOUSANDS;

// The window as the timer lays it out at 96 dpi, parents before their children.
const Control kControls[] = {
    {kHolder, Id(0), kPanelClass, kPanel, WS_EX_CONTROLPARENT, L"", 0, 0, 321, 225, kWindowFont},
    {kTitleBar, kHolder, kPanelClass, kPanel, WS_EX_CONTROLPARENT, L"", 2, 2, 319, 36, kLargeFont},
    {kPicture, kTitleBar, kPanelClass, kChild | WS_DISABLED, 0, L"", 3, 3, 27, 31, kWindowFont},
    {kCaption, kTitleBar, kPanelClass, kPanel, 0, kTitle, 33, 3, 215, 31, kLargeFont},
    {kAbout, kTitleBar, L"BUTTON", kButton | BS_PUSHBUTTON, 0, L"?", 221, 3, 248, 31, kLargeFont},
    {kMinimize, kTitleBar, L"BUTTON", kButton | BS_PUSHBUTTON, 0, L"_", 254, 3, 281, 31,
     kLargeFont},
    {kClose, kTitleBar, L"BUTTON", kButton | BS_PUSHBUTTON, 0, L"X", 287, 3, 314, 31,
     kLargeBoldFont},
    {kShutDown, kHolder, L"BUTTON", kButton | BS_AUTORADIOBUTTON, 0, L"Ausschalten", 10, 50, 123,
     67, kWindowFont},
    {kHibernate, kHolder, L"BUTTON", kChild | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, L"Hibernate", 10,
     73, 123, 90, kWindowFont},
    {kAsk, kHolder, L"BUTTON", kButton | BS_AUTOCHECKBOX, 0, L"Mit Abfrage", 158, 50, 267, 67,
     kWindowFont},
    {kHoursLabel, kHolder, kPanelClass, kPanel, 0, L"Stunden", 10, 96, 74, 130, kWindowFont},
    {kMinutesLabel, kHolder, kPanelClass, kPanel, 0, L"Minuten", 88, 96, 152, 130, kWindowFont},
    {kHours, kHolder, L"EDIT", kButton | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, L"0", 18, 130, 65, 159,
     kLargeFont},
    {kHoursArrows, kHolder, UPDOWN_CLASSW, kArrows, 0, L"", 65, 130, 82, 159, kWindowFont},
    {kMinutes, kHolder, L"EDIT", kButton | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, L"1", 88, 130, 135,
     159, kLargeFont},
    {kMinutesArrows, kHolder, UPDOWN_CLASSW, kArrows, 0, L"", 135, 130, 152, 159, kWindowFont},
    {kStart, kHolder, L"BUTTON", kButton | BS_PUSHBUTTON, 0, L"Start", 210, 101, 298, 135,
     kLargeBoldFont},
    {kStop, kHolder, L"BUTTON", kButton | BS_PUSHBUTTON, 0, L"Stop", 210, 145, 298, 179,
     kLargeBoldFont},
    {kStatus, kHolder, kPanelClass, kPanel, 0, L"Status..", 2, 180, 319, 206, kLargeFont},
    {kProgress, kHolder, PROGRESS_CLASSW, kChild, 0, L"", 2, 206, 319, 223, kWindowFont},
};

HWND gWindow = nullptr;
HWND gControls[kMinutesArrows - kHolder + 1] = {};
HFONT gFonts[3] = {};
HICON gTitlePicture = nullptr;
int gDpi = 96;
long gRemaining = 0;  // seconds still to show; below zero the count has run out

HWND control(Id id) { return gControls[id - kHolder]; }
int scaled(int value) { return MulDiv(value, gDpi, 96); }

// ---- the panel class: fills with the face colour and draws its caption (or its picture) ----

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      return SendMessageW(gWindow, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      if (window == control(kHolder)) {
        RECT frame = client;
        for (int i = 0; i < scaled(2); ++i, InflateRect(&frame, -1, -1))
          FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
      } else if (window == control(kPicture) && gTitlePicture) {
        const int size = scaled(24);
        DrawIconEx(dc, (client.right - size) / 2, (client.bottom - size) / 2, gTitlePicture, size,
                   size, 0, nullptr, DI_NORMAL);
      } else {
        wchar_t text[128];
        const int length = GetWindowTextW(window, text, 128);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtrW(window, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, text, length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SETFONT:
      SetWindowLongPtrW(window, 0, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- settings and power, as the timer reads them before its window shows ----

struct Settings {
  int left = 40, top = 40;
  bool ask = true, shutDown = false, hibernate = true;
  long hours = 0, minutes = 1;
};

long attribute(IXMLDOMElement* element, const wchar_t* name, long fallback) {
  long value = fallback;
  BSTR bstrName = SysAllocString(name);
  VARIANT v;
  VariantInit(&v);
  if (element->getAttribute(bstrName, &v) == S_OK && v.vt == VT_BSTR)
    value = std::wcstol(v.bstrVal, nullptr, 10);
  VariantClear(&v);
  SysFreeString(bstrName);
  return value;
}

Settings readSettings() {
  Settings s;
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/') --length;
  if (length + 20 >= MAX_PATH) return s;
  std::wcscpy(path + length, L"setup_shutdown.qel");
  CLSID clsid;
  IXMLDOMDocument* document = nullptr;
  if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(&document))))
    return s;
  document->put_async(VARIANT_FALSE);
  document->put_resolveExternals(VARIANT_FALSE);
  document->put_validateOnParse(VARIANT_FALSE);
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = SysAllocString(path);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  BSTR query = SysAllocString(L"/Configuration/General");
  IXMLDOMNode* node = nullptr;
  IXMLDOMElement* general = nullptr;
  if (document->load(file, &loaded) == S_OK && loaded &&
      document->selectSingleNode(query, &node) == S_OK &&
      SUCCEEDED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&general)))) {
    s.left = static_cast<int>(attribute(general, L"Left", s.left));
    s.top = static_cast<int>(attribute(general, L"Top", s.top));
    s.ask = attribute(general, L"CheckBox_MitAbfrage", s.ask) != 0;
    s.shutDown = attribute(general, L"RadioGroup_ShutDownVariante_ShutDown", s.shutDown) != 0;
    s.hibernate = attribute(general, L"RadioGroup_ShutDownVariante_Hibernate", s.hibernate) != 0;
    s.hours = attribute(general, L"SpinEdit_Stunde", s.hours);
    s.minutes = attribute(general, L"SpinEdit_Minute", s.minutes);
    general->Release();
  }
  if (node) node->Release();
  SysFreeString(query);
  VariantClear(&file);
  document->Release();
  return s;
}

bool hibernateAllowed() {
  using Query = BOOLEAN(WINAPI*)();
  HMODULE library = LoadLibraryW(L"powrprof.dll");
  if (!library) return false;
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "IsPwrHibernateAllowed")));
  const bool allowed = query && query() != 0;
  FreeLibrary(library);
  return allowed;
}

// ---- the countdown ----

long editNumber(Id id) {
  wchar_t text[32] = {};
  GetWindowTextW(control(id), text, 32);
  return std::wcstol(text, nullptr, 10);
}

void showStatus(long seconds) {
  const long days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60,
             rest = seconds % 60;
  wchar_t text[64] = L"";
  if (days > 0)
    std::swprintf(text, 64, L"Tage: %ld .. Sekunden: %02ld", days, rest);
  else if (hours > 0)
    std::swprintf(text, 64, L"Stunden: %ld .. Sekunden: %02ld", hours, rest);
  else if (minutes > 0)
    std::swprintf(text, 64, L"%02ld:%02ld ", minutes, rest);
  else if (rest > 0)
    std::swprintf(text, 64, L"%ld", rest);
  SetWindowTextW(control(kStatus), text);
}

void setRunning(bool running) {
  EnableWindow(control(kStart), !running);
  EnableWindow(control(kStop), running);
  SetFocus(control(running ? kStop : kStart));
}

void start() {
  gRemaining = editNumber(kHours) * 3600 + editNumber(kMinutes) * 60;
  SendMessageW(control(kProgress), PBM_SETRANGE32, 0, gRemaining);
  SendMessageW(control(kProgress), PBM_SETPOS, static_cast<WPARAM>(gRemaining), 0);
  SetTimer(gWindow, kTimerId, 1000, nullptr);
  setRunning(true);
}

void stop() {
  KillTimer(gWindow, kTimerId);
  setRunning(false);
  SendMessageW(control(kProgress), PBM_SETPOS, 0, 0);
  SetWindowTextW(control(kStatus), L"Status..");
}

void tick() {
  if (gRemaining < 0) {
    stop();
    if (SendMessageW(control(kAsk), BM_GETCHECK, 0, 0) == BST_CHECKED)
      MessageBoxW(gWindow, L"Diesen PC jetzt ausschalten?", L"Best\u00e4tigen", MB_YESNO);
    return;
  }
  showStatus(gRemaining--);
  SendMessageW(control(kProgress), PBM_DELTAPOS, static_cast<WPARAM>(-1), 0);
}

// ---- the window ----

HFONT tahoma(int pixels, int weight) {
  return CreateFontW(-scaled(pixels), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

void createControls(HINSTANCE instance) {
  gFonts[kWindowFont] = tahoma(13, FW_NORMAL);
  gFonts[kLargeFont] = tahoma(16, FW_NORMAL);
  gFonts[kLargeBoldFont] = tahoma(16, FW_BOLD);
  for (const Control& c : kControls) {
    const HWND parent = c.parent ? control(c.parent) : gWindow;
    const HWND child =
        CreateWindowExW(c.exStyle, c.className, c.text, c.style, scaled(c.left), scaled(c.top),
                        scaled(c.right) - scaled(c.left), scaled(c.bottom) - scaled(c.top), parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    gControls[c.id - kHolder] = child;
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(gFonts[c.font]), FALSE);
  }
  for (Id arrows : {kHoursArrows, kMinutesArrows}) {
    SendMessageW(control(arrows), UDM_SETRANGE32, 0, 596523);
    SendMessageW(control(arrows), UDM_SETBUDDY,
                 reinterpret_cast<WPARAM>(control(arrows == kHoursArrows ? kHours : kMinutes)), 0);
  }
  gTitlePicture = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TITLE_POWER),
                                                IMAGE_ICON, scaled(24), scaled(24), 0));
  SendMessageW(gWindow, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON),
                                                   IMAGE_ICON, scaled(32), scaled(32), 0)));
  SendMessageW(gWindow, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON),
                                                   IMAGE_ICON, scaled(16), scaled(16), 0)));
}

void applySettings(const Settings& s, bool hibernateOk) {
  SetWindowPos(gWindow, nullptr, s.left, s.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(control(kAsk), BM_SETCHECK, s.ask ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(control(kShutDown), BM_SETCHECK, s.shutDown ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(control(kHibernate), BM_SETCHECK,
               s.hibernate && hibernateOk ? BST_CHECKED : BST_UNCHECKED, 0);
  EnableWindow(control(kHibernate), hibernateOk);
  SetDlgItemInt(control(kHolder), kHours, static_cast<UINT>(s.hours), FALSE);
  SetDlgItemInt(control(kHolder), kMinutes, static_cast<UINT>(s.minutes), FALSE);
  EnableWindow(control(kStop), FALSE);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kStart:
            start();
            break;
          case kStop:
            stop();
            break;
          case kClose:
            PostMessageW(window, WM_CLOSE, 0, 0);
            break;
          case kMinimize:
            ShowWindow(window, SW_MINIMIZE);
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId) tick();
      return 0;
    case WM_DESTROY:
      KillTimer(window, kTimerId);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX common{sizeof common,
                              ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&common);
  HDC screen = GetDC(nullptr);
  gDpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpfnWndProc = panelProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = windowProc;
  wc.cbWndExtra = 0;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  gWindow = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kWindowClass, kTitle,
                            WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                            scaled(321), scaled(225), nullptr, nullptr, instance, nullptr);
  if (!gWindow) return 1;
  createControls(instance);
  applySettings(readSettings(), hibernateAllowed());

  ShowWindow(gWindow, showCommand);
  UpdateWindow(gWindow);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(gWindow, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  for (HFONT font : gFonts) DeleteObject(font);
  if (SUCCEEDED(com)) CoUninitialize();
  return static_cast<int>(message.wParam);
}
