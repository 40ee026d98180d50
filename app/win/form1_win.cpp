#include "app/win/form1_win.h"

#include <commctrl.h>

#include <limits>

#include "app/power_notice.h"
#include "app/win/application_win.h"
#include "app/win/command_line_win.h"
#include "app/win/control_classes_win.h"
#include "app/win/dpi_win.h"
#include "app/win/message_dialog_win.h"
#include "app/win/running_copy_win.h"
#include "app/win/window_helpers_win.h"
#include "app/win/window_procedure_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "resources/resource_ids.h"

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr std::uint32_t kPowerOffForced = 12;  // EWX_POWEROFF | EWX_FORCE
// Posted to itself to apply switches that another copy handed over.
constexpr UINT kApplyHandedOver = WM_APP + 4;

std::int32_t saturatingAdd(std::int32_t value, int delta) {
  const std::int64_t sum = std::int64_t{value} + delta;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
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
  registerControlClasses(moduleInstance());
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProcedure<TForm1>;
  wc.hInstance = moduleInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  wc.hIcon = LoadIconW(moduleInstance(), MAKEINTRESOURCEW(IDI_APP_ICON));
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throwLastError(text(IDS_WINDOW_CLASS_FAILED));

  // Frameless from the start: the title bar is Panel5. WS_SYSMENU and WS_MINIMIZEBOX let the
  // task bar button minimise and restore the window.
  const int dpi = systemDpi();
  CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kFormClass, L"Form1",
                  WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                  scaleToDpi(kDesignClientSize.width, dpi),
                  scaleToDpi(kDesignClientSize.height, dpi), nullptr, nullptr, moduleInstance(),
                  this);
  if (creationError_) std::rethrow_exception(creationError_);
  if (!window_) throwLastError(text(IDS_MAIN_WINDOW_FAILED));
}

TForm1::~TForm1() {
  if (window_) DestroyWindow(window_);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // A window without all its controls must not open: -1 makes CreateWindowExW fail, and
      // the constructor passes the error on to whoever creates the window.
      try {
        Timer1.setOwner(window_);
        dpi_ = dpiForWindow(window_);
        createControls();
        applyDpi(dpi_);
        allowTaskbarButtonCreated(window_);
      } catch (...) {
        creationError_ = std::current_exception();
        return -1;
      }
      // An error of FormCreate is reported at the boundary below, and the window opens with
      // the steps done so far.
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
    case WM_ENDSESSION:
      // The session ends for certain: the countdown with it.
      if (wParam) countdownEnds();
      return 0;
    case WM_DESTROY:
      countdownEnds();
      if (options_.quitOnDestroy) PostQuitMessage(0);
      return 0;
    case kNoticeCancel:
      Button_StopClick();
      return 0;
    case kNoticeExtend:
      extendCountdown();
      return 0;
    case WM_COPYDATA: {
      // Switches handed over by a copy started later. They are applied after the sender got
      // its answer, so that no message box of this copy keeps it waiting.
      const auto words = handedOverWords(*reinterpret_cast<COPYDATASTRUCT*>(lParam));
      if (!words) return FALSE;
      const ParsedCommandLine parsed = parseCommandLine(*words);
      if (parsed.error || !parsed.commands.any() || parsed.commands.help) return FALSE;
      handedOver_.push_back(parsed.commands);
      PostMessageW(window_, kApplyHandedOver, 0, 0);
      return TRUE;
    }
    case kApplyHandedOver:
      if (!handedOver_.empty()) {
        const Commands commands = handedOver_.front();
        handedOver_.pop_front();
        applyCommands(commands);
      }
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      if (message == runningTimerQuestion()) return kRunningTimerAnswer;
      if (message == taskbarButtonCreatedMessage() && options_.taskbar) {
        options_.taskbar->buttonCreated(window_);
        if (Timer1.enabled()) showProgressOnTaskbar();
        return 0;
      }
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
  for (const ControlSpec& entry : mainWindowControls()) {
    if (control(entry.id) != target) continue;
    if (entry.cursor == CursorKind::Hand)
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
    else if (entry.cursor == CursorKind::MoveArrows)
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

// ---- the handlers ---------------------------------------------------------------------------

void TForm1::FormCreate() {
  // The title panel's caption names the application: in dialogs and on the task bar button.
  const std::wstring title = windowText(control(ControlId::Panel1));
  setApplicationTitle(title);
  SetWindowTextW(window_, title.c_str());
  // The window takes the holder's size and the holder fills it. (The window was created
  // without a system frame and title bar; the title bar is Panel5.)
  const HWND holder = control(ControlId::Panel_Main_Holder);
  SetWindowPos(holder, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT holderRect;
  GetWindowRect(holder, &holderRect);
  setBounds(left(), top(), holderRect.right - holderRect.left, holderRect.bottom - holderRect.top);
  holderFillsClient_ = true;
  layoutControls();
  EnableWindow(control(ControlId::Button_Stop), FALSE);
  // A settings file that cannot be read is reported, and the steps after it still run, so the
  // window is never left unreachable or with an option it cannot honour.
  try {
    const SettingsFolders folders = settingsFolders();
    settingsReadFolder_ = settingsFolderToRead(folders, kSettingsFileName);
    readWindowSettings(*this, folders, settingsReadFolder_, kSettingsFileName);
  } catch (const std::exception& error) {
    showException(window_, error);
  }
  if (!power_.HibernateAvailable()) {
    EnableWindow(control(ControlId::RadioGroup_ShutDownVariante_Hibernate), FALSE);
    setChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate, false);
  }
  countdown_.reset();
  CheckSeiten();
}

void TForm1::FormCloseQuery(bool& CanClose) {
  (void)CanClose;  // never vetoed
  // A failed save is reported once; the window closes all the same.
  try {
    saveWindowSettings(*this, settingsFolders(), settingsReadFolder_, kSettingsFileName);
  } catch (const std::exception& error) {
    showException(window_, error);
  }
}

bool TForm1::DoSetup(const std::string& Setup_Pfad, const std::string& Setup_File, bool Lesen) {
  return ::DoSetup(*Form1, Setup_Pfad, Setup_File, Lesen);
}

void TForm1::CheckSeiten() { pullOnScreen(*this); }

SettingsFolders TForm1::settingsFolders() const {
  SettingsFolders folders;
  try {
    folders.program = narrow(options_.programFolder);
  } catch (const TextConversionError&) {
    throw ProgramError(text(IDS_SETTINGS_FOLDER_NOT_UNICODE));
  }
  try {
    folders.user = narrow(options_.userFolder);
  } catch (const TextConversionError&) {
    // Only the way out of a read-only program folder is lost; the program's folder still serves.
  }
  return folders;
}

void TForm1::applyCommands(const Commands& commands) {
  if (commands.power == PowerAction::PowerOff) setShutDown(true);
  if (commands.power == PowerAction::Hibernate) {
    if (!IsWindowEnabled(control(ControlId::RadioGroup_ShutDownVariante_Hibernate)))
      throw ProgramError(text(IDS_CMD_NO_HIBERNATION));
    setHibernate(true);
  }
  if (commands.ask != AskBeforeActing::Unchanged)
    setMitAbfrage(commands.ask == AskBeforeActing::Ask);
  if (commands.stop && Timer1.enabled()) Button_StopClick();
  std::optional<Delay> delay = commands.start;
  if (commands.at) delay = delayUntilClockTime(*commands.at);
  if (!delay) return;
  if (Timer1.enabled()) Button_StopClick();
  setStunde(delay->hours);
  setMinute(delay->minutes);
  Button_StartClick();
}

void TForm1::Button_CloseClick() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void TForm1::Button_MinimizeClick() { ShowWindow(window_, SW_MINIMIZE); }

void TForm1::Button_AboutClick() {
  showMessageCentered(window_, wideText(IDS_ABOUT), applicationTitle());
}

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
  setProgress(Progress{progressMax, progressMax});
  Timer1.setInterval(1000);
  Timer1.setEnabled(true);
  EnableWindow(control(ControlId::Button_Start), FALSE);
  EnableWindow(control(ControlId::Button_Stop), TRUE);
  SetFocus(control(ControlId::Button_Stop));
  delayAtStart_ = progressMax;
  // No idle sleep while counting: it would hold the countdown until someone wakes the machine.
  power_.KeepSystemAwake(true);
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
  showProgressOnTaskbar();
  // The options count as they stand now: the notice comes only where no question will.
  if (tick.lastMinuteSeconds == 60 && !notice_ &&
      noticeWanted(delayAtStart_, mitAbfrage(), shutDown(), hibernate()))
    openNotice();
  if (notice_ && tick.lastMinuteSeconds >= 0) notice_->setSecondsLeft(tick.lastMinuteSeconds);
}

void TForm1::openNotice() {
  notice_ = std::make_unique<NoticeWindow>(
      window_, shutDown() ? NoticeAction::PowerOff : NoticeAction::Hibernate, applicationTitle());
  if (IsIconic(window_)) {
    // The task bar button flashes until the window comes to the front.
    FLASHWINFO flash{sizeof flash, window_, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
    flashing_ = true;
  }
}

void TForm1::closeNotice() {
  notice_.reset();
  if (flashing_) {
    FLASHWINFO flash{sizeof flash, window_, FLASHW_STOP, 0, 0};
    FlashWindowEx(&flash);
    flashing_ = false;
  }
}

void TForm1::extendCountdown() {
  if (!Timer1.enabled()) return;  // the countdown ended before the posted command arrived
  countdown_.extendByMinutes(kNoticeExtensionMinutes);
  setProgress(extendedProgress(progress(), kNoticeExtensionMinutes * 60));
  closeNotice();
}

Progress TForm1::progress() const {
  const HWND bar = control(ControlId::ProgressBar1);
  return Progress{static_cast<std::int32_t>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0)),
                  static_cast<std::int32_t>(SendMessageW(bar, PBM_GETPOS, 0, 0))};
}

void TForm1::setProgress(Progress progress) {
  const HWND bar = control(ControlId::ProgressBar1);
  SendMessageW(bar, PBM_SETRANGE32, 0, progress.maximum);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(progress.position), 0);
  showProgressOnTaskbar();
}

void TForm1::showProgressOnTaskbar() {
  if (!options_.taskbar) return;
  const Progress now = progress();
  options_.taskbar->show(now.position, now.maximum);
}

void TForm1::countdownEnds() {
  if (Timer1.enabled()) power_.KeepSystemAwake(false);
  Timer1.setEnabled(false);
  closeNotice();
  if (options_.taskbar) options_.taskbar->hide();
}

void TForm1::expire() {
  Button_StopClick();
  Timer1.setEnabled(false);
  bool proceed = true;
  if (checked(ControlId::CheckBox_MitAbfrage)) {
    if (checked(ControlId::RadioGroup_ShutDownVariante_ShutDown))
      ask(IDS_ASK_SHUTDOWN, proceed);
    else if (checked(ControlId::RadioGroup_ShutDownVariante_Hibernate))
      ask(IDS_ASK_HIBERNATE, proceed);
  }
  if (!proceed) return;
  // The options count as they stand now, not as they stood at Start.
  if (checked(ControlId::RadioGroup_ShutDownVariante_ShutDown))
    power_.ShutDownWindows(kPowerOffForced);
  else if (checked(ControlId::RadioGroup_ShutDownVariante_Hibernate))
    power_.EnterSleepState(false);
}

void TForm1::ask(int question, bool& proceed) {
  proceed = MessageBoxW(window_, wideText(question).c_str(), wideText(IDS_CONFIRM_CAPTION).c_str(),
                        MB_YESNO) == IDYES;
}

void TForm1::Button_StopClick() {
  countdownEnds();
  EnableWindow(control(ControlId::Button_Start), TRUE);
  EnableWindow(control(ControlId::Button_Stop), FALSE);
  SetFocus(control(ControlId::Button_Start));
  SendMessageW(control(ControlId::ProgressBar1), PBM_SETPOS, 0, 0);
  SetWindowTextW(control(ControlId::Panel_Status), wideText(IDS_STATUS_IDLE).c_str());
}
