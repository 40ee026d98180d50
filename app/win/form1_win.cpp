#include "app/win/form1_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <limits>

#include "command_line/command_application.h"
#include "app/dialogs/dialog_entries.h"
#include "app/ui/win/application_win.h"
#include "command_line/win/command_line_win.h"
#include "app/win/control_classes_win.h"
#include "app/ui/win/dpi_win.h"
#include "app/win/message_dialog_win.h"
#include "app/dialogs/win/plan_dialog_win.h"
#include "app/dialogs/win/quiet_dialog_win.h"
#include "app/dialogs/win/run_first_dialog_win.h"
#include "command_line/win/running_copy_win.h"
#include "app/dialogs/win/settings_dialog_win.h"
#include "app/dialogs/win/start_at_dialog_win.h"
#include "app/ui/win/system_colours_win.h"
#include "plan/win/task_scheduler_win.h"
#include "app/ui/win/window_helpers_win.h"
#include "app/win/window_messages_win.h"
#include "app/ui/win/window_procedure_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "resources/resource_ids.h"

TForm1* Form1 = nullptr;

// The hand-over's message has a number of its own among the window's (window_messages_win.h
// leaves WM_APP + 4 to it).
static_assert(kApplyHandedOver != kControlMouseMove && kApplyHandedOver != kNoticeCancel &&
              kApplyHandedOver != kNoticeExtend && kApplyHandedOver != kProgramEnded &&
              kApplyHandedOver != kAfterCreate && kApplyHandedOver != kFirstRunEnded &&
              kApplyHandedOver != kNotifyIconMessage);

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";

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

// /at on the system's local clock.
class SystemLocalClock final : public LocalClock {
 public:
  Delay delayUntil(ClockTime target) const override { return delayUntilClockTime(target); }
  ClockTimeStart startAt(ClockTime target) const override { return clockTimeStartNow(target); }
};

}  // namespace

TForm1::TForm1(PowerControl& power, Options options) : power_(power), options_(std::move(options)) {
  Form1 = this;
  // An object whose constructor throws does not exist: Form1 must not point at it.
  struct ForgetOnFailure {
    TForm1* form;
    ~ForgetOnFailure() {
      if (form && Form1 == form) Form1 = nullptr;
    }
  } forget{this};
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
    throwLastError(IDS_WINDOW_CLASS_FAILED);

  // Frameless from the start: the title bar is Panel5. WS_SYSMENU gives the window its window
  // menu, and with WS_MINIMIZEBOX the task bar button minimises and restores it.
  const int dpi = systemDpi();
  CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kFormClass, L"Form1",
                  WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                  scaleToDpi(kDesignClientSize.width, dpi),
                  scaleToDpi(kDesignClientSize.height, dpi), nullptr, nullptr, moduleInstance(),
                  this);
  if (creationError_) std::rethrow_exception(creationError_);
  if (!window_) throwLastError(IDS_MAIN_WINDOW_FAILED);
  forget.form = nullptr;
}

TForm1::~TForm1() {
  if (window_) DestroyWindow(window_);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::show(int showCommand) {
  ShowWindow(window_, showCommand);
  initializeKeyboardCues(window_);
  UpdateWindow(window_);
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // A window without all its controls must not open: -1 makes CreateWindowExW fail, and
      // the constructor passes the error on to whoever creates the window.
      try {
        Timer1.setOwner(window_);
        watch_.setOwner(window_);
        firstRun_.setOwner(window_);
        trayIcon_.attach(window_, kNotifyIconMessage);
        focus_.attach(window_);
        dpi_ = dpiForWindow(window_);
        createControls();
        applyDpi(dpi_);
        menu_.attach(window_);
        actionMenu_.attach(GetSystemMenu(window_, FALSE));
        allowTaskbarButtonCreated(window_);
        // The session's notifications load their library: that waits until the window shows.
        PostMessageW(window_, kAfterCreate, 0, 0);
      } catch (...) {
        creationError_ = std::current_exception();
        return -1;
      }
      created_ = true;
      // An error of FormCreate is reported at the boundary below, and the window opens with
      // the steps done so far. Only then does it take switches from other copies.
      try {
        FormCreate();
      } catch (...) {
        inbox_.open(window_);
        throw;
      }
      inbox_.open(window_);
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
      if (wParam == kLateReportTimerId) {
        KillTimer(window_, kLateReportTimerId);  // it reports once
        session_.lateReportDue();
      }
      if (wParam == kSamplingTimerId) session_.sampleQuiet();
      if (wParam == kQuestionTimerId) {
        KillTimer(window_, kQuestionTimerId);  // once
        session_.questionAwakeOver();
      }
      return 0;
    case kProgramEnded:
      if (watch_.ended(wParam)) session_.programEnded();
      return 0;
    case kFirstRunEnded:
      if (const std::optional<std::uint32_t> code = firstRun_.ended(wParam))
        session_.firstRunEnded(*code);
      return 0;
    case kAfterCreate:
      // For the report that a lock asked for has come; tried again at each Start where the
      // system's services were not ready yet (or the window started counting before this).
      sessionNotifications_.start(window_);
      return 0;
    case WM_ACTIVATE:
      // A control has the keyboard focus whenever the window is active: the one that had it
      // when the window was left (Alt+Tab, a click elsewhere), at first Start.
      focus_.onActivate(wParam);
      break;
    case WM_SETFOCUS:
      focus_.onSetFocus();
      return 0;
    case WM_SIZE:
      focus_.onSize(wParam);
      onSizeForTray(wParam);
      break;
    case WM_CONTEXTMENU:
      if (onContextMenu(reinterpret_cast<HWND>(wParam), lParam)) return 0;
      break;
    case WM_SYSCOMMAND:
      if (onSysCommand(wParam, lParam)) return 0;
      break;
    case WM_INITMENUPOPUP:
      if (menu_.isWindowMenu(reinterpret_cast<HMENU>(wParam), lParam)) {
        showPlanInMenu();
        showRunFirstInMenu();
        actionMenu_.offerExtension(GetSystemMenu(window_, FALSE),
                                   counting() && chosenAction().has_value());
      }
      menu_.opening(reinterpret_cast<HMENU>(wParam));
      if (reinterpret_cast<HMENU>(wParam) == menu_.recentMenu())
        recentMenu_.fill(menu_.recentMenu(), recent_);
      actionMenu_.opening(reinterpret_cast<HMENU>(wParam), chosenAction(), notOffered_);
      break;
    case kControlMouseMove:
      Panel5MouseMove(wParam);
      return 0;
    case WM_SETCURSOR:
      if (onSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return faceColours(reinterpret_cast<HDC>(wParam));
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      followColourChange(window_, message);
      break;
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
      trayIcon_.resolutionChanged();
      return 0;
    }
    case WM_DISPLAYCHANGE:
      trayIcon_.resolutionChanged();
      break;
    case kNotifyIconMessage:
      onNotifyIcon(wParam, lParam);
      return 0;
    case WM_CLOSE:
      onClose();
      return 0;
    case WM_QUERYENDSESSION:
      // Log-off, shutdown, or an installer's Restart Manager (ENDSESSION_CLOSEAPP): the answer
      // comes at once, and nothing else happens yet. Microsoft's documentation of
      // WM_QUERYENDSESSION: each application "should return TRUE or FALSE immediately upon
      // receiving this message, and defer any cleanup operations until it receives the
      // WM_ENDSESSION message" (a save with its retries and flushes, slow on a USB stick or a
      // network share, would put the timer among the programs that hold the end up). No more
      // hand-overs meanwhile; a called-off end opens the inbox again.
      inbox_.close();
      return TRUE;
    case WM_ENDSESSION:
      onEndSession(wParam != FALSE, (lParam & ENDSESSION_CLOSEAPP) != 0);
      return 0;
    case WM_WTSSESSION_CHANGE:
      if (wParam == WTS_SESSION_LOCK) session_.sessionLocked();
      return 0;
    case WM_DESTROY:
      sessionNotifications_.stop();  // before the window goes, as the system asks
      session_.end();
      trayIcon_.remove();  // with the window, which the shell knows it by
      for (const ControlSpec& entry : mainWindowControls())
        if (entry.kind == ControlKind::PushButton && entry.spokenName != kNoCaption)
          accessibility().clearAnnotations(control(entry.id));
      // A window that never opened leaves the message loop alone: the error that stopped it is
      // still to be reported, and a quit message would close that report at once.
      if (options_.quitOnDestroy && created_) PostQuitMessage(0);
      return 0;
    case kNoticeCancel:
      Button_StopClick();
      return 0;
    case kNoticeExtend:
      session_.extend();
      return 0;
    case WM_COPYDATA:
      return inbox_.receive(lParam);
    case kApplyHandedOver:
      if (const std::optional<Commands> commands = inbox_.next()) applyCommands(*commands);
      return 0;
    case WM_NCDESTROY:
      inbox_.close();  // its mark on the window goes before the window does
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      if (message == runningTimerQuestion()) return inbox_.answerQuestion();
      if (message == bringToFrontRequest()) {
        // Only while the window takes hand-overs: one that is starting or closing is not the
        // running copy that a new one should give way to.
        if (!inbox_.isOpen()) return 0;
        comeToFront();
        return kBroughtToFront;
      }
      if (message == taskbarButtonCreatedMessage() && options_.taskbar) {
        options_.taskbar->buttonCreated(window_);
        session_.taskbarButtonCreated();
        return 0;
      }
      if (message == trayIcon_.taskbarCreatedMessage()) {
        trayIcon_.taskbarCreated();  // Explorer started again, without the icons it had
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
  if (isPowerActionOption(id)) {
    // The user checked a radio button: it replaces an action chosen in the window menu.
    menuChoice_.reset();
    showChosenAction();
    return;
  }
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

bool TForm1::onContextMenu(HWND clicked, LPARAM where) {
  // The title bar stands in for a caption: a right-click on it or on what lies on it opens the
  // window menu at the pointer. From the keyboard (Shift+F10, the context-menu key; the point is
  // -1, -1) the window menu is the one menu the window has, so it opens from any control, below
  // the title bar's left end as with Alt+Space. The point tells where a click was: on its way up
  // from a child the message may name the child nearest to this window instead of the one
  // clicked.
  const HWND titleBar = control(ControlId::Panel5);
  const POINT point{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  if (point.x == -1 && point.y == -1) {
    if (clicked != window_ && !IsChild(window_, clicked)) return false;
    onSysCommand(SC_KEYMENU, L' ');
    return true;
  }
  RECT bar;
  GetWindowRect(titleBar, &bar);
  if (!PtInRect(&bar, point)) return false;
  menu_.showAt(point);
  return true;
}

bool TForm1::onSysCommand(WPARAM command, LPARAM lParam) {
  // The system keeps the low four bits for itself.
  const UINT id = static_cast<UINT>(command & 0xFFF0);
  if (id == SC_KEYMENU && lParam == L' ' && !IsIconic(window_)) {
    // Alt+Space: below the title bar's left end, where a caption's window menu opens. (A
    // minimised window's menu is the system's to place.)
    RECT titleBar;
    GetWindowRect(control(ControlId::Panel5), &titleBar);
    menu_.showAt(POINT{titleBar.left, titleBar.bottom});
    return true;
  }
  if (id == SC_MOVE && (command & 0x000F) == 0) {
    // "Verschieben" moves with the arrow keys; afterwards the window is pulled back on screen,
    // as after a drag. (A drag sends SC_MOVE with the caption's hit-test code and pulls back
    // itself, in Panel5MouseMove.)
    DefWindowProcW(window_, WM_SYSCOMMAND, command, lParam);
    CheckSeiten();
    return true;
  }
  if (const std::optional<PowerActionId> action = ActionMenu::chosenAction(id)) {
    if (actionOffered(*action)) chooseAction(*action);
    return true;
  }
  if (id == ActionMenu::kExtendCommand) {
    session_.extend();  // nothing where the countdown ended while the menu was open
    return true;
  }
  if (id == WindowMenu::kAboutCommand) {
    Button_AboutClick();
    return true;
  }
  if (id == WindowMenu::kQuietCommand) {
    startWhenQuiet();
    return true;
  }
  if (id == WindowMenu::kStartAtCommand) {
    startAt();
    return true;
  }
  if (id == WindowMenu::kPlanCommand) {
    editPlan();
    return true;
  }
  if (id == WindowMenu::kRunFirstCommand) {
    editRunFirst();
    return true;
  }
  if (id == WindowMenu::kSettingsCommand) {
    editSettings();
    return true;
  }
  if (id == WindowMenu::kShowWindowCommand) {
    comeToFront();
    return true;
  }
  if (id == WindowMenu::kStopCommand) {
    Button_StopClick();
    return true;
  }
  if (const std::optional<RecentChoice> choice = recentMenu_.chosen(id)) {
    startRecent(*choice);
    return true;
  }
  if (const std::optional<ProgramMenuEntry> entry = menu_.chosenProgram(id)) {
    session_.waitFor(entry->target());
    return true;
  }
  return false;
}

void TForm1::onClose() {
  // The window takes no more hand-overs; the session ends the countdown before anything that
  // can show a box, saves, reports a failed save and closes the window.
  inbox_.close();
  session_.close();
}

void TForm1::onEndSession(bool ending, bool closeApp) {
  if (!ending) {
    inbox_.open(window_);  // someone vetoed the end: the window goes on as before
    return;
  }
  // The settings are saved without a box, then the countdown ends with the session. The
  // session may end as soon as this message has been answered, so everything happens before.
  // With ENDSESSION_CLOSEAPP only this program is to end (Restart Manager: "Applications
  // should shut down only when they receive the WM_ENDSESSION message", Microsoft's guidelines
  // for applications), and the window closes as well.
  inbox_.close();
  bool canClose = true;
  FormCloseQuery(canClose);
  session_.endSession(closeApp);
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
  // What the machine cannot do is greyed and, where it was chosen, no longer chosen: the
  // window never offers an action it cannot honour.
  for (const PowerActionEntry& entry : powerActions()) {
    if (entry.available(power_)) continue;
    notOffered_[powerActionIndex(entry.id)] = true;
    if (entry.option) {
      EnableWindow(control(optionControl(entry.option->button)), FALSE);
      setChecked(optionControl(entry.option->button), false);
    } else if (menuChoice_ == entry.id) {
      menuChoice_.reset();
    }
  }
  showChosenAction();
  session_.resetCounters();
  CheckSeiten();
}

void TForm1::FormCloseQuery(bool& CanClose) {
  (void)CanClose;  // never vetoed
  // Only at the end of the session, without a word (nobody may be there to read a box):
  // closing the window saves through CountdownSession::close, which reports a failed save.
  (void)saveSettings();
}

std::optional<std::string> TForm1::saveSettings() {
  try {
    saveWindowSettings(*this, settingsFolders(), settingsReadFolder_, kSettingsFileName);
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return std::nullopt;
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
  ::applyCommands(commands, session_, *this, SystemLocalClock());
  if (session_.counting()) noteStarted(recentStartOf(commands));
}

void TForm1::startWhenQuiet() {
  const std::optional<QuietSettings> chosen = runQuietDialog(window_, quiet_, quietSampler());
  if (!chosen) return;
  // The thresholds are kept even when the wait cannot start, so that the user need not enter
  // them again.
  quiet_ = *chosen;
  session_.waitForQuiet(*chosen);
}

void TForm1::startAt() {
  const std::optional<ClockTime> time = runStartAtDialog(window_, nextWholeMinute(clockNow()));
  if (!time) return;
  Commands commands;
  commands.at = *time;
  applyCommands(commands);
}

void TForm1::editPlan() {
  // Where the Task Scheduler cannot be read, its reason is reported (at the window procedure)
  // and no dialog opens: it could neither say whether a plan exists nor, most likely, save one.
  TaskScheduler& tasks = scheduler();
  const PlanOwner owner = planOwner();
  const std::optional<StoredPlan> stored = storedPlan(tasks, owner);
  const std::vector<PowerActionId> offered = offeredActions();
  runPlanDialog(window_, planEntryFor(stored, offered, chosenAction(), mitAbfrage()), offered,
                tasks, owner);
}

void TForm1::showPlanInMenu() {
  // Read each time the menu opens, so that a plan changed elsewhere (by "/plan", or in the Task
  // Scheduler) shows as it is. An error leaves the entry plain: the menu must open whatever the
  // scheduler does.
  std::optional<StoredPlan> stored;
  try {
    stored = storedPlan(scheduler(), planOwner());
  } catch (const std::exception&) {
    systemScheduler_.reset();  // connected afresh next time, in case the service was restarted
    stored.reset();
  }
  try {
    menu_.showPlan(planMenuText(stored));
  } catch (const std::exception&) {
    // no memory for the text: the entry keeps the one it has
  }
}

void TForm1::editRunFirst() {
  // Where the registry cannot be read, its reason is reported (at the window procedure) and no
  // dialog opens.
  runRunFirstDialog(window_, runFirstStore());
}

void TForm1::showRunFirstInMenu() {
  // Read each time the menu opens, as the plan is; an error leaves the entry plain.
  std::optional<RunFirst> kept;
  try {
    kept = runFirstStore().load();
  } catch (const std::exception&) {
    kept.reset();
  }
  try {
    menu_.showRunFirst(runFirstMenuText(kept));
  } catch (const std::exception&) {
    // no memory for the text: the entry keeps the one it has
  }
}

RunFirstStore& TForm1::runFirstStore() {
  return options_.runFirstStore ? *options_.runFirstStore : systemRunFirstStore_;
}

TaskScheduler& TForm1::scheduler() {
  if (options_.scheduler) return *options_.scheduler;
  if (!systemScheduler_) systemScheduler_ = std::make_unique<SystemTaskScheduler>();
  return *systemScheduler_;
}

AccessibilityCalls& TForm1::accessibility() {
  return options_.accessibility ? *options_.accessibility : systemAccessibility_;
}

PlanOwner TForm1::planOwner() const {
  return options_.planOwner ? *options_.planOwner : currentPlanOwner();
}

std::vector<PowerActionId> TForm1::offeredActions() const {
  std::vector<PowerActionId> offered;
  for (const PowerActionEntry& entry : powerActions())
    if (!notOffered_[powerActionIndex(entry.id)]) offered.push_back(entry.id);
  return offered;
}

void TForm1::comeToFront() {
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  // Where a dialog or a message of the window is open, that is what takes the keyboard, as when
  // the task bar button is clicked.
  SetForegroundWindow(GetLastActivePopup(window_));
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
  session_.start();
  noteStarted(RecentStart{Delay{stunde(), minute()}, std::nullopt});
}

void TForm1::Timer1Timer() { session_.tick(); }

void TForm1::Button_StopClick() { session_.stop(); }
