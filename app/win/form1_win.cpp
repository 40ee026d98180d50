#include "app/win/form1_win.h"

#include <commctrl.h>

#include <limits>

#include "app/win/application_win.h"
#include "app/win/control_classes_win.h"
#include "app/win/dpi_win.h"
#include "app/win/message_dialog_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "resources/resource_ids.h"

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr int kFirstControlId = 100;
constexpr int kFirstSpinButtonId = 200;
constexpr int kSpinArrowsWidth = 17;           // at 96 dpi
constexpr std::uint32_t kPowerOffForced = 12;  // EWX_POWEROFF | EWX_FORCE

constexpr wchar_t kAboutText[] =
    L"Veskaro 2024\n\n"
    L"Abschalt-Timer\n"
    L"Schaltet den PC nach der eingestellten Zeit aus oder versetzt ihn in den Ruhezustand.\n\n"
    L"https://abschalt-timer.example.org";

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

std::wstring windowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool isSpinEdit(ControlId id) {
  return id == ControlId::SpinEdit_Stunde || id == ControlId::SpinEdit_Minute;
}

std::int32_t saturatingAdd(std::int32_t value, int delta) {
  const std::int64_t sum = std::int64_t{value} + delta;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

RECT monitorWorkArea(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

UniqueFont createTahoma(int pixelHeight, int weight) {
  UniqueFont font(CreateFontW(-pixelHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
  if (!font) throwLastError("Die Schrift Tahoma konnte nicht angelegt werden");
  return font;
}

UniqueIcon loadIcon(int resourceId, int size) {
  return UniqueIcon(static_cast<HICON>(LoadImageW(instance(), MAKEINTRESOURCEW(resourceId),
                                                  IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// Detaches SpinEdit_MinuteChange from both spin edits for its lifetime.
class DetachedChangeHandler {
 public:
  explicit DetachedChangeHandler(bool& attached) : attached_(attached) { attached_ = false; }
  DetachedChangeHandler(const DetachedChangeHandler&) = delete;
  DetachedChangeHandler& operator=(const DetachedChangeHandler&) = delete;
  ~DetachedChangeHandler() { attached_ = true; }

 private:
  bool& attached_;
};

}  // namespace

TForm1::TForm1(PowerControl& power, Options options) : power_(power), options_(std::move(options)) {
  Form1 = this;
  registerControlClasses(instance());
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  wc.hIcon = LoadIconW(instance(), MAKEINTRESOURCEW(IDI_APP_ICON));
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throwLastError("Die Fensterklasse konnte nicht registriert werden");

  // Frameless from the start: the title bar is Panel5. WS_SYSMENU and WS_MINIMIZEBOX let the
  // task bar button minimise and restore the window.
  const HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kFormClass, L"Form1",
                  WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                  scaleToDpi(kDesignClientSize.width, systemDpi),
                  scaleToDpi(kDesignClientSize.height, systemDpi), nullptr, nullptr, instance(),
                  this);
  if (!window_) throwLastError("Das Hauptfenster konnte nicht erzeugt werden");
}

TForm1::~TForm1() {
  if (window_) DestroyWindow(window_);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

LRESULT CALLBACK TForm1::windowProc(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept {
  TForm1* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  // The one place where errors of the handlers end: reported, and the program carries on.
  try {
    return self->handleMessage(message, wParam, lParam);
  } catch (const std::exception& error) {
    showException(window, error);
  } catch (...) {
    showUnknownException(window);
  }
  return 0;
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Timer1.setOwner(window_);
      dpi_ = dpiForWindow(window_);
      createControls();
      applyDpi(dpi_);
      FormCreate();
      return 0;
    case WM_COMMAND: {
      const int index = LOWORD(wParam) - kFirstControlId;
      if (index >= 0 && index < kControlCount)
        onCommand(static_cast<ControlId>(index), HIWORD(wParam));
      return 0;
    }
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<NMHDR*>(lParam);
      if (header.code == UDN_DELTAPOS) {
        const auto& change = *reinterpret_cast<NMUPDOWN*>(lParam);
        onSpin(header.idFrom == kFirstSpinButtonId ? ControlId::SpinEdit_Stunde
                                                   : ControlId::SpinEdit_Minute,
               change.iDelta);
        return TRUE;  // the arrows only report; the edit holds the value
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == Timer1.id() && Timer1.fired()) Timer1Timer();
      return 0;
    case kControlMouseMove:
      Panel5MouseMove(wParam);
      return 0;
    case WM_SETCURSOR:
      if (onSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_WINDOWPOSCHANGING:
      onWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<RECT*>(lParam);
      applyDpi(LOWORD(wParam));
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      layoutControls();
      return 0;
    }
    case WM_CLOSE:
      closeWindow();
      return 0;
    case WM_QUERYENDSESSION: {
      // Log-off or shutdown: keep the settings, and never stand in the way.
      bool canClose = true;
      FormCloseQuery(canClose);
      return TRUE;
    }
    case WM_DESTROY:
      Timer1.setEnabled(false);
      if (options_.quitOnDestroy) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void TForm1::onCommand(ControlId id, WORD code) {
  if (code == EN_CHANGE && isSpinEdit(id)) {
    if (spinChangeAttached_) SpinEdit_MinuteChange();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case ControlId::Button_Close:
      Button_CloseClick();
      break;
    case ControlId::Button_Minimize:
      Button_MinimizeClick();
      break;
    case ControlId::Button_About:
      Button_AboutClick();
      break;
    case ControlId::Button_Start:
      Button_StartClick();
      break;
    case ControlId::Button_Stop:
      Button_StopClick();
      break;
    default:
      break;
  }
}

bool TForm1::onSetCursor(HWND target, WORD hitTest) {
  if (hitTest != HTCLIENT) return false;
  for (const ControlSpec& spec : mainWindowControls()) {
    if (control(spec.id) != target) continue;
    if (spec.cursor == CursorKind::Hand)
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
    else if (spec.cursor == CursorKind::MoveArrows)
      SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    else
      return false;
    return true;
  }
  return false;
}

void TForm1::onWindowPosChanging(WINDOWPOS& position) {
  if ((position.flags & SWP_NOMOVE) || IsIconic(window_)) return;
  RECT current;
  GetWindowRect(window_, &current);
  const Size size{current.right - current.left, current.bottom - current.top};
  const bool keepsSize =
      (position.flags & SWP_NOSIZE) || (position.cx == size.width && position.cy == size.height);
  if (!keepsSize) return;
  const RECT work = monitorWorkArea(window_);
  const Point snapped = snapToWorkArea(Point{position.x, position.y}, size,
                                       Rect{work.left, work.top, work.right, work.bottom});
  position.x = snapped.x;
  position.y = snapped.y;
}

void TForm1::onSpin(ControlId id, int delta) {
  if (id == ControlId::SpinEdit_Stunde)
    setStunde(saturatingAdd(stunde(), delta));
  else
    setMinute(saturatingAdd(minute(), delta));
}

void TForm1::closeWindow() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) DestroyWindow(window_);
}

// ---- creation and layout --------------------------------------------------------------------

void TForm1::createControls() {
  for (const ControlSpec& spec : mainWindowControls()) {
    const HWND parent = spec.parent == ControlId::None ? window_ : control(spec.parent);
    const std::wstring caption = widen(spec.caption);
    // Every control opens a tab group except the second option, which shares the first's group.
    const DWORD group = spec.id == ControlId::RadioGroup_ShutDownVariante_Hibernate ? 0 : WS_GROUP;
    const wchar_t* className = kPanelClass;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (spec.kind) {
      case ControlKind::FramedPanel:
      case ControlKind::Panel:
        style |= WS_CLIPCHILDREN;
        exStyle = WS_EX_CONTROLPARENT;
        break;
      case ControlKind::Picture:
        className = kPictureClass;
        style |= WS_DISABLED;
        break;
      case ControlKind::PushButton:
        className = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP | group;
        break;
      case ControlKind::RadioButton:
        className = L"BUTTON";
        style |= BS_AUTORADIOBUTTON | WS_TABSTOP | group;
        break;
      case ControlKind::CheckBox:
        className = L"BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP | group;
        break;
      case ControlKind::SpinEdit:
        className = L"EDIT";
        style |= ES_AUTOHSCROLL | WS_TABSTOP | group;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::ProgressBar:
        className = PROGRESS_CLASSW;
        break;
    }
    const HWND child = CreateWindowExW(
        exStyle, className, caption.c_str(), style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(spec.id))),
        instance(), nullptr);
    if (!child)
      throwLastError(std::string("Das Steuerelement ") + spec.name +
                     " konnte nicht erzeugt werden");
    controls_[static_cast<int>(spec.id)] = child;
    if (spec.dragsWindow && spec.kind != ControlKind::Panel &&
        spec.kind != ControlKind::FramedPanel && spec.kind != ControlKind::Picture)
      forwardMouseMoves(child);

    if (spec.kind == ControlKind::SpinEdit) {
      const int index = spec.id == ControlId::SpinEdit_Stunde ? 0 : 1;
      const HWND arrows = CreateWindowExW(
          0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_HOTTRACK, 0, 0, 0, 0,
          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstSpinButtonId + index)),
          instance(), nullptr);
      if (!arrows) throwLastError("Die Pfeiltasten des Eingabefelds konnten nicht erzeugt werden");
      // A small range around a fixed position: the arrows report every press, at any value.
      SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(-100), 100);
      SendMessageW(arrows, UDM_SETPOS32, 0, 0);
      SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(child), 0);  // for the arrow keys
      spinButtons_[static_cast<size_t>(index)] = arrows;
    }
  }
  // The two options at design time: "Hibernate" checked.
  setChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate, true);
  SendMessageW(control(ControlId::ProgressBar1), PBM_SETRANGE32, 0, 0);
}

void TForm1::applyDpi(int dpi) {
  dpi_ = dpi;
  windowFont_ = createTahoma(scaleToDpi(13, dpi), FW_NORMAL);
  largeFont_ = createTahoma(scaleToDpi(16, dpi), FW_NORMAL);
  largeBoldFont_ = createTahoma(scaleToDpi(16, dpi), FW_BOLD);
  for (const ControlSpec& spec : mainWindowControls()) {
    const HFONT font = spec.font == FontKind::Large       ? largeFont_.get()
                       : spec.font == FontKind::LargeBold ? largeBoldFont_.get()
                                                          : windowFont_.get();
    SendMessageW(control(spec.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  const int pictureSize = scaleToDpi(24, dpi);
  titlePicture_ = loadIcon(IDI_TITLE_POWER, pictureSize);
  setPicture(control(ControlId::Image1), titlePicture_.get(), pictureSize);
  appIconLarge_ = loadIcon(IDI_APP_ICON, scaleToDpi(32, dpi));
  appIconSmall_ = loadIcon(IDI_APP_ICON, scaleToDpi(16, dpi));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(appIconLarge_.get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(appIconSmall_.get()));
  setPanelFrame(control(ControlId::Panel_Main_Holder), scaleToDpi(kHolderFrameWidth, dpi));
  layoutControls();
}

void TForm1::layoutControls() {
  for (ControlId parent : {ControlId::None, ControlId::Panel_Main_Holder, ControlId::Panel5}) {
    const HWND parentWindow = parent == ControlId::None ? window_ : control(parent);
    std::vector<ControlId> children;
    std::vector<LayoutItem> items;
    for (const ControlSpec& spec : mainWindowControls()) {
      if (spec.parent != parent) continue;
      LayoutItem item = spec.layout;
      if (spec.id == ControlId::Panel_Main_Holder && holderFillsClient_) item.align = Align::Client;
      children.push_back(spec.id);
      items.push_back(item);
    }
    RECT client;
    GetClientRect(parentWindow, &client);
    const std::vector<Rect> places = arrange(items, Size{client.right, client.bottom}, dpi_);
    for (size_t i = 0; i < children.size(); ++i) {
      const Rect& r = places[i];
      if (isSpinEdit(children[i])) {
        // The arrows take the right end of the spin edit's place, the edit the rest.
        const int arrowsWidth = scaleToDpi(kSpinArrowsWidth, dpi_);
        const HWND arrows = spinButtons_[children[i] == ControlId::SpinEdit_Stunde ? 0 : 1];
        MoveWindow(control(children[i]), r.left, r.top, r.width() - arrowsWidth, r.height(), TRUE);
        MoveWindow(arrows, r.right - arrowsWidth, r.top, arrowsWidth, r.height(), TRUE);
      } else {
        MoveWindow(control(children[i]), r.left, r.top, r.width(), r.height(), TRUE);
      }
    }
  }
}

void TForm1::setBounds(int left, int top, int width, int height) {
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the handlers ---------------------------------------------------------------------------

void TForm1::FormCreate() {
  const std::wstring title = windowText(control(ControlId::Panel1));
  setApplicationTitle(title);              // 1
  SetWindowTextW(window_, title.c_str());  // 2
  const HWND holder = control(ControlId::Panel_Main_Holder);
  SetWindowPos(holder, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);  // 3
  RECT holderRect;
  GetWindowRect(holder, &holderRect);
  setBounds(left(), top(), holderRect.right - holderRect.left,
            holderRect.bottom - holderRect.top);  // 4
  holderFillsClient_ = true;                      // 5
  layoutControls();
  // 6: the window was created without a system frame and title bar.
  EnableWindow(control(ControlId::Button_Stop), FALSE);  // 7
  // 8: a settings file that cannot be read is reported, and the steps after it still run, so
  // the window is never left unreachable or with an option it cannot honour.
  try {
    DoSetup(options_.settingsFolder, kSettingsFileName, true);
  } catch (const std::exception& error) {
    showException(window_, error);
  }
  if (!power_.HibernateAvailable()) {  // 9
    EnableWindow(control(ControlId::RadioGroup_ShutDownVariante_Hibernate), FALSE);
    setChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate, false);
  }
  countdown_.reset();  // 10
  CheckSeiten();       // 11
}

void TForm1::FormCloseQuery(bool& CanClose) {
  (void)CanClose;  // never vetoed
  // A failed save is reported once; the window closes all the same.
  try {
    DoSetup(options_.settingsFolder, kSettingsFileName, false);
  } catch (const std::exception& error) {
    showException(window_, error);
  }
}

bool TForm1::DoSetup(const std::string& Setup_Pfad, const std::string& Setup_File, bool Lesen) {
  return ::DoSetup(*Form1, Setup_Pfad, Setup_File, Lesen);
}

void TForm1::CheckSeiten() { pullOnScreen(*this); }

void TForm1::Button_CloseClick() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void TForm1::Button_MinimizeClick() { ShowWindow(window_, SW_MINIMIZE); }

void TForm1::Button_AboutClick() { showMessageCentered(window_, kAboutText, applicationTitle()); }

void TForm1::Panel5MouseMove(WPARAM shift) {
  if (!(shift & MK_LBUTTON)) return;
  ReleaseCapture();
  SendMessageW(window_, WM_SYSCOMMAND, 0xF012, 0);  // SC_MOVE + HTCAPTION: the system's move loop
  CheckSeiten();
}

void TForm1::SpinEdit_MinuteChange() {
  DetachedChangeHandler detached(spinChangeAttached_);
  applyDelayRule(*this);
}

void TForm1::Button_StartClick() {
  const std::int32_t progressMax = countdown_.start(stunde(), minute());
  const HWND bar = control(ControlId::ProgressBar1);
  SendMessageW(bar, PBM_SETRANGE32, 0, progressMax);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(progressMax), 0);
  Timer1.setInterval(1000);
  Timer1.setEnabled(true);
  EnableWindow(control(ControlId::Button_Start), FALSE);
  EnableWindow(control(ControlId::Button_Stop), TRUE);
  SetFocus(control(ControlId::Button_Stop));
}

void TForm1::Timer1Timer() {
  if (countdown_.TimerBusy) return;
  TickGuard busy(countdown_);
  const TickResult tick = countdown_.tick();
  if (tick.expired) {
    expire();
    return;
  }
  SetWindowTextW(control(ControlId::Panel_Status), widen(tick.statusText).c_str());
  SendMessageW(control(ControlId::ProgressBar1), PBM_DELTAPOS, static_cast<WPARAM>(-1), 0);
}

void TForm1::expire() {
  Button_StopClick();
  Timer1.setEnabled(false);
  bool proceed = true;
  if (checked(ControlId::CheckBox_MitAbfrage)) {
    if (checked(ControlId::RadioGroup_ShutDownVariante_ShutDown))
      ask(L"Diesen PC jetzt ausschalten?", proceed);
    else if (checked(ControlId::RadioGroup_ShutDownVariante_Hibernate))
      ask(L"Diesen PC jetzt in den Ruhezustand versetzen?", proceed);
  }
  if (!proceed) return;
  // The options count as they stand now, not as they stood at Start.
  if (checked(ControlId::RadioGroup_ShutDownVariante_ShutDown))
    power_.ShutDownWindows(kPowerOffForced);
  else if (checked(ControlId::RadioGroup_ShutDownVariante_Hibernate))
    power_.EnterSleepState(false);
}

void TForm1::ask(const wchar_t* text, bool& proceed) {
  proceed = MessageBoxW(window_, text, L"Bestätigen", MB_YESNO) == IDYES;
}

void TForm1::Button_StopClick() {
  Timer1.setEnabled(false);
  EnableWindow(control(ControlId::Button_Start), TRUE);
  EnableWindow(control(ControlId::Button_Stop), FALSE);
  SetFocus(control(ControlId::Button_Start));
  SendMessageW(control(ControlId::ProgressBar1), PBM_SETPOS, 0, 0);
  SetWindowTextW(control(ControlId::Panel_Status), L"Status..");
}

// ---- values -----------------------------------------------------------------------------------

bool TForm1::checked(ControlId id) const {
  return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::setChecked(ControlId id, bool value) {
  SendMessageW(control(id), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  // Options of one parent form a group: checking one unchecks the other.
  if (!value) return;
  if (id == ControlId::RadioGroup_ShutDownVariante_ShutDown)
    SendMessageW(control(ControlId::RadioGroup_ShutDownVariante_Hibernate), BM_SETCHECK,
                 BST_UNCHECKED, 0);
  if (id == ControlId::RadioGroup_ShutDownVariante_Hibernate)
    SendMessageW(control(ControlId::RadioGroup_ShutDownVariante_ShutDown), BM_SETCHECK,
                 BST_UNCHECKED, 0);
}

Rect TForm1::normalBounds() const {
  RECT r;
  if (!IsIconic(window_)) {
    GetWindowRect(window_, &r);
    return Rect{r.left, r.top, r.right, r.bottom};
  }
  // A minimised window keeps its restored place in work-area coordinates.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window_, &placement);
  r = placement.rcNormalPosition;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info);
  OffsetRect(&r, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
  return Rect{r.left, r.top, r.right, r.bottom};
}

int TForm1::left() const { return normalBounds().left; }
int TForm1::top() const { return normalBounds().top; }

void TForm1::setLeft(int value) {
  SetWindowPos(window_, nullptr, value, top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::setTop(int value) {
  SetWindowPos(window_, nullptr, left(), value, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm1::mitAbfrage() const { return checked(ControlId::CheckBox_MitAbfrage); }
void TForm1::setMitAbfrage(bool value) { setChecked(ControlId::CheckBox_MitAbfrage, value); }
bool TForm1::shutDown() const { return checked(ControlId::RadioGroup_ShutDownVariante_ShutDown); }
void TForm1::setShutDown(bool value) {
  setChecked(ControlId::RadioGroup_ShutDownVariante_ShutDown, value);
}
bool TForm1::hibernate() const { return checked(ControlId::RadioGroup_ShutDownVariante_Hibernate); }
void TForm1::setHibernate(bool value) {
  setChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate, value);
}

std::int32_t TForm1::stunde() const {
  return fieldValue(narrow(windowText(control(ControlId::SpinEdit_Stunde))));
}
std::int32_t TForm1::minute() const {
  return fieldValue(narrow(windowText(control(ControlId::SpinEdit_Minute))));
}

void TForm1::setStunde(std::int32_t value) {
  const std::wstring text = std::to_wstring(value);
  // Only a changed text counts as a change, and only a change runs the delay rule.
  if (windowText(control(ControlId::SpinEdit_Stunde)) != text)
    SetWindowTextW(control(ControlId::SpinEdit_Stunde), text.c_str());
}

void TForm1::setMinute(std::int32_t value) {
  const std::wstring text = std::to_wstring(value);
  if (windowText(control(ControlId::SpinEdit_Minute)) != text)
    SetWindowTextW(control(ControlId::SpinEdit_Minute), text.c_str());
}

// ---- the screen, as the pull-back sees it -------------------------------------------------------

Rect TForm1::bounds() const { return normalBounds(); }

Rect TForm1::nearestWorkArea() const {
  const RECT work = monitorWorkArea(window_);
  return Rect{work.left, work.top, work.right, work.bottom};
}

int TForm1::desktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
