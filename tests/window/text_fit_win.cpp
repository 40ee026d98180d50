#include "tests/window/text_fit_win.h"

#include <commctrl.h>

#include <algorithm>

#include "common/win/wide_string_win.h"

namespace {

// At 96 dpi: the box of a check box or radio button (13 × 13 in the system's drawing, classic and
// themed) and the gap before its text; the space a push button's edges and focus rectangle take
// on each side of its text; the focus rectangle around a check box's text.
constexpr int kBox = 13;
constexpr int kBoxGap = 4;
constexpr int kButtonEdge = 6;
constexpr int kFocusFrame = 1;

std::wstring className(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring textOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// The text as drawn where "&" marks a key: the mark gone, "&&" one "&".
std::wstring withoutKeyMarks(const std::wstring& text) {
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

class ControlDc {
 public:
  explicit ControlDc(HWND control) : control_(control), dc_(GetDC(control)) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    old_ = SelectObject(dc_, font);
  }
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  ~ControlDc() {
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  SIZE extent(const std::wstring& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    if (text.empty()) size.cy = lineHeight();
    return size;
  }
  int lineHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }
  // The text wrapped at words into that width, as a static control draws it.
  SIZE wrapped(const std::wstring& text, int width, bool prefix) const {
    RECT r{0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | (prefix ? 0 : DT_NOPREFIX));
    return SIZE{r.right, r.bottom};
  }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
};

std::string describe(HWND control, const std::wstring& text, SIZE needs, SIZE has) {
  return narrow(className(control)) + " \"" + narrow(text) + "\": needs " +
         std::to_string(needs.cx) + " x " + std::to_string(needs.cy) + ", has " +
         std::to_string(has.cx) + " x " + std::to_string(has.cy);
}

BOOL CALLBACK collect(HWND child, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
  return TRUE;
}

std::vector<HWND> shownDescendants(HWND window) {
  std::vector<HWND> all;
  EnumChildWindows(window, collect, reinterpret_cast<LPARAM>(&all));
  all.erase(std::remove_if(all.begin(), all.end(), [](HWND w) { return !IsWindowVisible(w); }),
            all.end());
  return all;
}

}  // namespace

std::vector<std::string> textsThatDoNotFit(HWND window, int dpi) {
  const auto s = [dpi](int value) { return MulDiv(value, dpi, 96); };
  std::vector<std::string> unfit;
  for (const HWND control : shownDescendants(window)) {
    const std::wstring kind = className(control);
    const std::wstring text = textOf(control);
    RECT client;
    GetClientRect(control, &client);
    const SIZE has{client.right, client.bottom};
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const ControlDc dc(control);
    SIZE needs{0, 0};
    std::wstring measured = text;
    if (kind == L"Button") {
      const LONG type = style & BS_TYPEMASK;
      if (type == BS_GROUPBOX || text.empty()) continue;
      measured = withoutKeyMarks(text);
      const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                       type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
      const int around = box ? s(kBox) + s(kBoxGap) + 2 * s(kFocusFrame) : 2 * s(kButtonEdge);
      if (style & BS_MULTILINE) {
        needs = dc.wrapped(measured, has.cx - around, true);
        // a word longer than the line counts at its full width
        needs.cx += around;
      } else {
        needs = dc.extent(measured);
        needs.cx += around;
      }
    } else if (kind == L"Static") {
      const LONG type = style & SS_TYPEMASK;
      if (text.empty() || (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT &&
                           type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE))
        continue;
      const bool prefix = !(style & SS_NOPREFIX);
      if (prefix) measured = withoutKeyMarks(text);
      needs = type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? dc.extent(measured)
                                                             : dc.wrapped(text, has.cx, prefix);
    } else if (kind == L"Edit") {
      const LRESULT margins = SendMessageW(control, EM_GETMARGINS, 0, 0);
      needs = dc.extent(text);
      needs.cx += LOWORD(margins) + HIWORD(margins) + 2;  // the caret beside the last character
    } else if (kind == L"ComboBox") {
      // The shown choice beside the arrow, and every choice in the list that drops down.
      const int arrow = GetSystemMetrics(SM_CXVSCROLL);
      needs = dc.extent(text);
      needs.cx += arrow + 2 * s(kButtonEdge);
      const LRESULT dropped = SendMessageW(control, CB_GETDROPPEDWIDTH, 0, 0);
      const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        wchar_t item[128] = {};
        SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        const SIZE itemNeeds = dc.extent(item);
        if (itemNeeds.cx + 2 * s(kFocusFrame) > dropped)
          unfit.push_back(describe(control, item, SIZE{itemNeeds.cx, itemNeeds.cy},
                                   SIZE{static_cast<LONG>(dropped), itemNeeds.cy}));
      }
    } else if (kind == L"TPanel") {
      // The program's own panel: one line, centred.
      if (text.empty()) continue;
      needs = dc.extent(text);
    } else {
      continue;
    }
    if (needs.cx > has.cx || needs.cy > has.cy)
      unfit.push_back(describe(control, measured, needs, has));
  }
  return unfit;
}

std::vector<std::string> controlsOutsideOrOverlapping(HWND window) {
  std::vector<std::string> found;
  RECT client;
  GetClientRect(window, &client);
  std::vector<std::pair<HWND, RECT>> placed;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    const std::string name = narrow(className(child)) + " \"" + narrow(textOf(child)) + "\"";
    if (r.left < client.left || r.top < client.top || r.right > client.right ||
        r.bottom > client.bottom)
      found.push_back(name + " reaches outside the window");
    for (const auto& [other, o] : placed) {
      RECT overlap;
      if (IntersectRect(&overlap, &r, &o))
        found.push_back(name + " overlaps " + narrow(className(other)) + " \"" +
                        narrow(textOf(other)) + "\"");
    }
    placed.emplace_back(child, r);
  }
  return found;
}
