#include "app/win/quiet_dialog_win.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "app/control_layout.h"
#include "app/win/application_win.h"
#include "app/win/dpi_win.h"
#include "app/win/window_helpers_win.h"
#include "app/win/window_procedure_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr SIZE kClientSize{420, 176};  // at 96 dpi
constexpr UINT_PTR kLiveTimerId = 1;
constexpr UINT kLiveIntervalMs = 1000;

// Where each control sits at 96 dpi, in creation order, which is the tab order.
struct ControlPlace {
  int id;
  const wchar_t* className;
  int textId;  // 0: no caption
  DWORD style;
  RECT rect;  // left, top, right, bottom
};

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kUnit = SS_LEFT | SS_NOPREFIX;
constexpr int kUnitId = -1;  // statics that are never addressed

const ControlPlace kPlaces[] = {
    {kQuietNetworkCheck, L"BUTTON", IDS_QUIET_NETWORK_CHECK, kCheck | WS_GROUP, {12, 12, 140, 34}},
    {kQuietNetworkEdit, L"EDIT", 0, kEdit, {144, 12, 214, 34}},
    {kUnitId, L"STATIC", IDS_QUIET_NETWORK_UNIT, kUnit, {220, 16, 262, 34}},
    {kQuietNetworkNow, L"STATIC", 0, kLabel, {266, 16, 408, 34}},
    {kQuietCpuCheck, L"BUTTON", IDS_QUIET_CPU_CHECK, kCheck, {12, 42, 140, 64}},
    {kQuietCpuEdit, L"EDIT", 0, kEdit, {144, 42, 214, 64}},
    {kUnitId, L"STATIC", IDS_QUIET_CPU_UNIT, kUnit, {220, 46, 262, 64}},
    {kQuietCpuNow, L"STATIC", 0, kLabel, {266, 46, 408, 64}},
    {kQuietInputCheck, L"BUTTON", IDS_QUIET_INPUT_CHECK, kCheck, {12, 72, 262, 94}},
    {kQuietInputNow, L"STATIC", 0, kLabel, {266, 76, 408, 94}},
    {kUnitId, L"STATIC", IDS_QUIET_PERIOD_BEFORE, SS_LEFT, {12, 106, 140, 124}},
    {kQuietMinutesEdit, L"EDIT", 0, kEdit, {144, 102, 214, 124}},
    {kUnitId, L"STATIC", IDS_QUIET_PERIOD_UNIT, kUnit, {220, 106, 300, 124}},
    {IDOK, L"BUTTON", IDS_QUIET_OK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, {228, 138, 314, 166}},
    {IDCANCEL, L"BUTTON", IDS_QUIET_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, {322, 138, 408, 166}},
};

// The caption of a check box or label as a message names it: without its access key mark.
std::string labelOf(int textId) {
  std::string label = text(textId);
  std::string plain;
  for (char c : label)
    if (c != '&') plain += c;
  return plain;
}

// A whole number, blanks around it allowed, from 1 to maximum.
std::optional<std::int32_t> numberIn(const std::wstring& text, std::int32_t maximum) {
  std::size_t begin = text.find_first_not_of(L' ');
  std::size_t end = text.find_last_not_of(L' ');
  if (begin == std::wstring::npos) return std::nullopt;
  std::int64_t value = 0;
  for (std::size_t i = begin; i <= end; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    value = value * 10 + (text[i] - L'0');
    if (value > maximum) return std::nullopt;
  }
  if (value < kMinQuietLimit) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

class QuietDialog {
 public:
  QuietDialog(HWND owner, const QuietSettings& settings, QuietSampler& sampler);
  QuietDialog(const QuietDialog&) = delete;
  QuietDialog& operator=(const QuietDialog&) = delete;
  ~QuietDialog();

  std::optional<QuietSettings> run();

 private:
  template <typename Owner>
  friend LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  void applyDpi(int dpi);
  HWND item(int id) const { return GetDlgItem(window_, id); }
  bool checked(int id) const { return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void enableEdits();
  void showLoad();
  // The settings as entered; nothing, after a message that names the field, when one is wrong.
  std::optional<QuietSettings> entered();
  void finish(std::optional<QuietSettings> result);

  HWND owner_;
  QuietSettings initial_;
  QuietSampler& sampler_;
  HWND window_ = nullptr;
  std::vector<HWND> controls_;
  int dpi_ = 96;
  UniqueFont font_;
  QuietSample previous_;
  bool done_ = false;
  std::optional<QuietSettings> result_;
  std::exception_ptr creationError_;
};

namespace {

void registerDialogClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProcedure<QuietDialog>;
  wc.hInstance = moduleInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kQuietDialogClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throwLastError(IDS_QUIET_DIALOG_FAILED);
}

}  // namespace

QuietDialog::QuietDialog(HWND owner, const QuietSettings& settings, QuietSampler& sampler)
    : owner_(owner), initial_(settings), sampler_(sampler), dpi_(dpiForWindow(owner)) {
  registerDialogClass();
  // Centred over the main window at its monitor's resolution, so that it opens where the user
  // looks and is not scaled a second time by a move to another monitor.
  const SIZE size =
      windowSizeForClient(SIZE{scaleToDpi(kClientSize.cx, dpi_), scaleToDpi(kClientSize.cy, dpi_)},
                          kStyle, kExStyle, dpi_);
  RECT ownerRect;
  GetWindowRect(owner, &ownerRect);
  const RECT work = monitorWorkArea(owner);
  int left = (ownerRect.left + ownerRect.right - size.cx) / 2;
  int top = (ownerRect.top + ownerRect.bottom - size.cy) / 2;
  left = std::max<int>(work.left, std::min<int>(left, work.right - size.cx));
  top = std::max<int>(work.top, std::min<int>(top, work.bottom - size.cy));
  CreateWindowExW(kExStyle, kQuietDialogClass, wideText(IDS_QUIET_DIALOG_TITLE).c_str(), kStyle,
                  left, top, size.cx, size.cy, owner, nullptr, moduleInstance(), this);
  if (creationError_) std::rethrow_exception(creationError_);
  if (!window_) throwLastError(IDS_QUIET_DIALOG_FAILED);
}

QuietDialog::~QuietDialog() {
  if (window_) DestroyWindow(window_);
}

std::optional<QuietSettings> QuietDialog::run() {
  // Modal: the main window takes no input meanwhile, but its timers and messages go on.
  EnableWindow(owner_, FALSE);
  ShowWindow(window_, SW_SHOW);
  SetFocus(item(kQuietNetworkCheck));
  MSG message{};
  // The dialog also goes when its owner is destroyed (the session ends meanwhile).
  while (!done_ && window_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is asked to end: the loop that owns the program takes the request on.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The owner is enabled before the dialog goes, so that it becomes the active window again.
  EnableWindow(owner_, TRUE);
  if (window_) DestroyWindow(window_);
  return result_;
}

void QuietDialog::createControls() {
  for (const ControlPlace& place : kPlaces) {
    const std::wstring caption = place.textId ? wideText(place.textId) : std::wstring();
    const HWND control = CreateWindowExW(
        place.className == std::wstring(L"EDIT") ? WS_EX_CLIENTEDGE : 0, place.className,
        caption.c_str(), WS_CHILD | WS_VISIBLE | place.style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), moduleInstance(), nullptr);
    if (!control) throwLastError(IDS_QUIET_DIALOG_FAILED);
    controls_.push_back(control);
  }
  const auto setCheck = [this](int id, bool on) {
    SendMessageW(item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  };
  setCheck(kQuietNetworkCheck, initial_.networkOn);
  setCheck(kQuietCpuCheck, initial_.cpuOn);
  setCheck(kQuietInputCheck, initial_.inputOn);
  // Through std::to_string: std::to_wstring formats with swprintf, whose formatter would come
  // into the executable for these three numbers.
  SetWindowTextW(item(kQuietNetworkEdit), widen(std::to_string(initial_.networkKBps)).c_str());
  SetWindowTextW(item(kQuietCpuEdit), widen(std::to_string(initial_.cpuPercent)).c_str());
  SetWindowTextW(item(kQuietMinutesEdit), widen(std::to_string(initial_.minutes)).c_str());
  enableEdits();
  const std::wstring measuring = wideText(IDS_QUIET_MEASURING);
  SetWindowTextW(item(kQuietNetworkNow), measuring.c_str());
  SetWindowTextW(item(kQuietCpuNow), measuring.c_str());
  previous_ = sampler_.sample(everyMeasure());
  showLoad();
  if (!SetTimer(window_, kLiveTimerId, kLiveIntervalMs, nullptr)) throwLastError(IDS_TIMER_FAILED);
}

void QuietDialog::applyDpi(int dpi) {
  dpi_ = dpi;
  UniqueFont font = createTahoma(scaleToDpi(13, dpi), FW_NORMAL);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const RECT& r = kPlaces[i].rect;
    MoveWindow(controls_[i], scaleToDpi(r.left, dpi), scaleToDpi(r.top, dpi),
               scaleToDpi(r.right - r.left, dpi), scaleToDpi(r.bottom - r.top, dpi), TRUE);
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  }
  font_ = std::move(font);  // the old font goes once no control uses it
}

void QuietDialog::enableEdits() {
  EnableWindow(item(kQuietNetworkEdit), checked(kQuietNetworkCheck));
  EnableWindow(item(kQuietCpuEdit), checked(kQuietCpuCheck));
}

void QuietDialog::showLoad() {
  const QuietSample now = sampler_.sample(everyMeasure());
  const QuietLoad load = loadBetween(previous_, now);
  if (now.awakeMs > previous_.awakeMs) {
    SetWindowTextW(
        item(kQuietNetworkNow),
        widen(load.networkBytesPerSecond
                  ? formatText(IDS_QUIET_NOW, {networkRateText(*load.networkBytesPerSecond)})
                  : text(IDS_QUIET_NETWORK_UNREADABLE))
            .c_str());
    SetWindowTextW(
        item(kQuietCpuNow),
        widen(load.cpuPercent ? formatText(IDS_QUIET_NOW, {cpuPercentText(*load.cpuPercent)})
                              : text(IDS_QUIET_CPU_UNREADABLE))
            .c_str());
    previous_ = now;
  }
  SetWindowTextW(
      item(kQuietInputNow),
      widen(load.inputIdleMs ? formatText(IDS_QUIET_LAST_INPUT, {durationText(*load.inputIdleMs)})
                             : text(IDS_QUIET_INPUT_UNREADABLE))
          .c_str());
}

std::optional<QuietSettings> QuietDialog::entered() {
  QuietSettings settings = initial_;
  settings.networkOn = checked(kQuietNetworkCheck);
  settings.cpuOn = checked(kQuietCpuCheck);
  settings.inputOn = checked(kQuietInputCheck);
  const auto complain = [this](const std::string& message, int focus) {
    MessageBoxW(window_, widen(message).c_str(), applicationTitle().c_str(),
                MB_OK | MB_ICONWARNING);
    SetFocus(item(focus));
    SendMessageW(item(focus), EM_SETSEL, 0, -1);
  };
  if (!settings.anyMeasure()) {
    complain(text(IDS_QUIET_NO_MEASURE), kQuietNetworkCheck);
    return std::nullopt;
  }
  // A field whose measure is switched off keeps its stored number; only fields in use must hold
  // a valid one.
  const struct {
    bool used;
    int edit;
    int label;
    std::int32_t maximum;
    std::int32_t* value;
  } fields[] = {
      {settings.networkOn, kQuietNetworkEdit, IDS_QUIET_NETWORK_CHECK, kMaxNetworkKBps,
       &settings.networkKBps},
      {settings.cpuOn, kQuietCpuEdit, IDS_QUIET_CPU_CHECK, kMaxCpuPercent, &settings.cpuPercent},
      {true, kQuietMinutesEdit, IDS_QUIET_PERIOD_BEFORE, kMaxQuietMinutes, &settings.minutes},
  };
  for (const auto& field : fields) {
    if (!field.used) continue;
    const std::optional<std::int32_t> value = numberIn(windowText(item(field.edit)), field.maximum);
    if (!value) {
      complain(
          formatText(IDS_QUIET_BAD_NUMBER, {labelOf(field.label), std::to_string(kMinQuietLimit),
                                            std::to_string(field.maximum)}),
          field.edit);
      return std::nullopt;
    }
    *field.value = *value;
  }
  return settings;
}

void QuietDialog::finish(std::optional<QuietSettings> result) {
  KillTimer(window_, kLiveTimerId);
  result_ = result;
  done_ = true;
}

LRESULT QuietDialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      try {
        createControls();
        applyDpi(dpi_);
      } catch (...) {
        creationError_ = std::current_exception();
        return -1;
      }
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (std::optional<QuietSettings> settings = entered()) finish(settings);
          return 0;
        case IDCANCEL:
          finish(std::nullopt);
          return 0;
        case kQuietNetworkCheck:
        case kQuietCpuCheck:
          if (HIWORD(wParam) == BN_CLICKED) enableEdits();
          return 0;
        default:
          return 0;
      }
    case DM_GETDEFID:
      // Enter in an edit field presses OK.
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_TIMER:
      if (wParam == kLiveTimerId) showLoad();
      return 0;
    case WM_CLOSE:
      finish(std::nullopt);
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<RECT*>(lParam);
      applyDpi(LOWORD(wParam));
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return result;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

std::optional<QuietSettings> runQuietDialog(HWND owner, const QuietSettings& settings,
                                            QuietSampler& sampler) {
  QuietDialog dialog(owner, settings, sampler);
  return dialog.run();
}
