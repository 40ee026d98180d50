#include "tests/window/assistive_view_win.h"

#include <oleacc.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/win/unique_resource_win.h"

namespace {

// IID_IAccessible, spelled out: linked statically, MinGW's copy has the wrong value, and the
// call then fails with E_NOINTERFACE.
const GUID kAccessibleInterface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

}  // namespace

std::wstring accessibleName(HWND control) {
  ComPtr<IAccessible> object;
  const HRESULT found =
      AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kAccessibleInterface,
                                 reinterpret_cast<void**>(object.put()));
  if (FAILED(found) || !object) return L"(error " + std::to_wstring(found) + L")";
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  const HRESULT asked = object->get_accName(self, &name);
  if (FAILED(asked)) return L"(error " + std::to_wstring(asked) + L")";
  if (!name) return L"(none)";
  std::wstring result(name, SysStringLen(name));
  SysFreeString(name);
  return result;
}

int pixelsNear(HWND control, COLORREF colour, int fromX) {
  RECT client;
  GetClientRect(control, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (width <= fromX || height <= 0) return 0;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(control);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int count = 0;
  if (bitmap && bits) {
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
      for (int x = fromX; x < width; ++x) {
        const std::uint32_t p = pixels[y * width + x];  // 0x00RRGGBB
        const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        if (std::abs(r - GetRValue(colour)) < 64 && std::abs(g - GetGValue(colour)) < 64 &&
            std::abs(b - GetBValue(colour)) < 64)
          ++count;
      }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(control, screen);
  return count;
}

namespace {

// Where a caption stands in its control: right of a check box's or radio button's box, which is
// a square no higher than the control.
int captionLeft(HWND control) {
  wchar_t kind[16] = {};
  GetClassNameW(control, kind, 16);
  if (std::wstring(kind) != L"Button") return 0;
  RECT client;
  GetClientRect(control, &client);
  return client.bottom;
}

// Black on black leaves no pixel at all; a caption as short as "%" leaves more than this.
constexpr int kReadablePixels = 5;

}  // namespace

std::vector<std::wstring> captionsNotIn(HWND window, COLORREF colour) {
  std::vector<std::wstring> unreadable;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    wchar_t caption[256] = {};
    GetWindowTextW(child, caption, 256);
    const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
    const bool option =
        std::wstring(kind) == L"Button" && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX ||
                                            type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
    const bool staticText = std::wstring(kind) == L"Static" && caption[0];
    if (!option && !staticText) continue;
    if (pixelsNear(child, colour, captionLeft(child)) < kReadablePixels)
      unreadable.push_back(caption);
  }
  return unreadable;
}

DarkScheme::DarkScheme()
    : elements_{COLOR_BTNFACE,  COLOR_BTNTEXT,    COLOR_WINDOW,        COLOR_WINDOWTEXT,
                COLOR_GRAYTEXT, COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT, COLOR_3DHILIGHT,
                COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT,       COLOR_WINDOWFRAME} {
  const COLORREF dark[kCount] = {RGB(0, 0, 0),       kText,
                                 RGB(0, 0, 0),       kText,
                                 RGB(0, 255, 0),     RGB(0, 128, 255),
                                 RGB(255, 255, 255), RGB(128, 128, 128),
                                 RGB(96, 96, 96),    RGB(64, 64, 64),
                                 RGB(160, 160, 160), RGB(128, 128, 128)};
  for (int i = 0; i < kCount; ++i) before_[i] = GetSysColor(elements_[i]);
  SetSysColors(kCount, elements_, dark);
}

DarkScheme::~DarkScheme() { SetSysColors(kCount, elements_, before_); }
