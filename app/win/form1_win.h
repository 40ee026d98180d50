#pragma once
// The main window: a frameless window with a title bar of its own, the delay fields, the two
// power options, the question option, Start and Stop, a status line and a progress bar.
#include <windows.h>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "countdown/countdown_session.h"
#include "app/main_window_layout.h"
#include "app/screen_fit.h"
#include "app/settings_location.h"
#include "plan/task_scheduler.h"
#include "app/win/accessibility_win.h"
#include "app/win/action_menu_win.h"
#include "app/ui/win/keyboard_focus_win.h"
#include "app/win/notice_window_win.h"
#include "app/win/notification_icon_win.h"
#include "program_wait/win/program_watch_win.h"
#include "quiet_wait/win/quiet_sampler_win.h"
#include "app/win/recent_menu_win.h"
#include "command_line/win/running_copy_win.h"
#include "app/win/session_notifications_win.h"
#include "app/win/taskbar_progress_win.h"
#include "countdown/win/tick_timer_win.h"
#include "app/win/window_menu_win.h"
#include "app/win/window_messages_win.h"
#include "app/window_settings.h"
#include "common/win/unique_resource_win.h"
#include "power/power_control.h"
#include "run_first/run_first_store.h"
#include "run_first/win/first_run_process_win.h"
#include "run_first/win/run_first_store_win.h"

constexpr char kSettingsFileName[] = "setup_shutdown.qel";

// The window's controls carry the countdown's state for the user; the countdown itself, with
// every way it can end, is a CountdownSession, which shows itself through this window.
class TForm1 : public SettingsWindow,
               private ScreenWindow,
               private CountdownFields,
               private CountdownDisplay,
               private CountdownPrompts,
               private CountdownTimers,
               private ProgramWatching,
               private QuietSampling,
               private FirstRunning,
               private CountdownReports {
 public:
  struct Options {
    std::wstring programFolder;          // where the settings file is kept; ends in a separator
    bool quitOnDestroy = true;           // the main window ends the message loop when it goes
    TaskbarProgress* taskbar = nullptr;  // progress on the task bar button; none when null
    // Where the settings go when the program's folder takes no new files; ends in a separator.
    // Empty: nowhere else.
    std::wstring userFolder;
    // Where the wait for quiet reads the machine's load; the system's counters when null.
    QuietSampler* sampler = nullptr;
    // Where the plan is kept; the system's Task Scheduler when null.
    TaskScheduler* scheduler = nullptr;
    // Whose plan it is and the program it starts; the signed-in user's and this program's when
    // empty.
    std::optional<PlanOwner> planOwner = std::nullopt;
    // What screen readers are told beyond the controls' own texts; the system's when null.
    AccessibilityCalls* accessibility = nullptr;
    // Where the program run first is kept; the user's own registry when null.
    RunFirstStore* runFirstStore = nullptr;
    // How it is started; the system's CreateProcessW when null.
    ProcessStarter* processStarter = nullptr;
    // The shell's calls for the icon in the notification area; the system's when null.
    NotifyIconCalls* notifyIcon = nullptr;
  };

  // Creates the window and its controls and runs FormCreate; the window stays hidden.
  TForm1(PowerControl& power, Options options);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  ~TForm1() override;

  HWND handle() const { return window_; }
  HWND control(ControlId id) const { return controls_[static_cast<int>(id)]; }
  void show(int showCommand);

  bool DoSetup(const std::string& Setup_Pfad, const std::string& Setup_File, bool Lesen);
  // Applies switches of the command line as if the user had set them: the options first, then
  // Stop, then the delay and Start (a running countdown is stopped first).
  void applyCommands(const Commands& commands);
  void CheckSeiten();

  // Event handlers, bound to their controls by the message handling below. The countdown's
  // handlers hand over to the session.
  void Button_CloseClick();
  void Button_MinimizeClick();
  void Button_StartClick();
  void Timer1Timer();
  void FormCreate();
  void Button_StopClick();
  void Panel5MouseMove(WPARAM shift);
  void FormCloseQuery(bool& CanClose);
  void SpinEdit_MinuteChange();
  void Button_AboutClick();
  // "Starten, wenn der PC ruht …" of the window menu: the dialog, and on OK the wait.
  void startWhenQuiet();
  // "Starten um …": the dialog, and on OK the start that "/at" makes.
  void startAt();
  // "Zeitplan …": the dialog of the plan, filled from the Task Scheduler.
  void editPlan();
  // "Vorher ausführen …": the dialog of the program run first.
  void editRunFirst();
  // "Einstellungen …": the dialog of the icon's and the notice's options.
  void editSettings();

  // The values the settings store keeps.
  int left() const override;
  void setLeft(int value) override;
  int top() const override;
  void setTop(int value) override;
  bool mitAbfrage() const override;
  void setMitAbfrage(bool value) override;
  bool optionChecked(PowerActionId action) const override;
  void setOptionChecked(PowerActionId action, bool value) override;
  std::int32_t stunde() const override;
  void setStunde(std::int32_t value) override;
  std::int32_t minute() const override;
  void setMinute(std::int32_t value) override;
  QuietSettings quietSettings() const override { return quiet_; }
  void setQuietSettings(const QuietSettings& value) override { quiet_ = value; }
  WindowOptions windowOptions() const override { return windowOptions_; }
  void setWindowOptions(const WindowOptions& value) override;
  RecentStarts recentStarts() const override { return recent_; }
  void setRecentStarts(const RecentStarts& value) override { recent_ = value; }

  const Countdown& countdown() const { return session_.countdown(); }
  bool counting() const { return session_.counting(); }
  bool waitingForProgram() const { return session_.waiting(); }
  bool waitingForQuiet() const { return session_.waitingForQuiet(); }
  bool runningFirst() const { return session_.runningFirst(); }
  // The timer that samples the machine's load while waiting for quiet.
  static constexpr UINT_PTR kSamplingTimerId = 2;
  static constexpr UINT kSamplingIntervalMs = 2000;
  // The timer after which the open question at expiry no longer keeps the system awake.
  static constexpr UINT_PTR kQuestionTimerId = 4;
  // The notice before an unasked power action, while it is open.
  const NoticeWindow* notice() const { return notice_.get(); }
  // The window is minimised into the notification area: no task bar button, only the icon.
  bool hiddenInTray() const { return hiddenInTray_; }

 private:
  // Control identifiers: kFirstControlId + ControlId for the controls, kFirstSpinButtonId + 0/1
  // for the arrows of the hours and minutes fields.
  static constexpr int kFirstControlId = 100;
  static constexpr int kFirstSpinButtonId = 200;
  // The timer of the report after a power action that did not end the session (Timer1 is 1,
  // the sampling timer 2).
  static constexpr UINT_PTR kLateReportTimerId = 3;

  template <typename Owner>
  friend LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void onCommand(ControlId id, WORD code);
  bool onSetCursor(HWND target, WORD hitTest);
  void onWindowPosChanging(WINDOWPOS& position);
  void onSpin(ControlId id, int delta);
  // The window menu: a right-click on the title bar, Alt+Space, and its commands. True when the
  // message was handled here.
  bool onContextMenu(HWND clicked, LPARAM where);
  bool onSysCommand(WPARAM command, LPARAM lParam);
  void onClose();
  // A copy started without switches gives way to this one: the window comes to the front,
  // restored where it is minimised.
  void comeToFront();
  // The window menu opens: "Zeitplan …" shows the plan as the Task Scheduler has it.
  void showPlanInMenu();
  // And "Vorher ausführen …" the program run first, as it is kept.
  void showRunFirstInMenu();
  TaskScheduler& scheduler();
  RunFirstStore& runFirstStore();
  PlanOwner planOwner() const;
  AccessibilityCalls& accessibility();
  // The actions the window offers, in the table's order.
  std::vector<PowerActionId> offeredActions() const;
  // The session may end: true (it ends for certain) or false (it goes on after all); closeApp
  // when only this program is to end (an installer needs its files).
  void onEndSession(bool ending, bool closeApp);

  // The icon in the notification area (form1_tray_win.cpp): shown, changed or taken away as
  // the options and the session's state say.
  void updateTrayIcon();
  // Its messages: a click, Enter or Space shows the window; the context menu opens its menu.
  void onNotifyIcon(WPARAM wParam, LPARAM lParam);
  void showTrayMenu(POINT anchor);
  // Minimised with "Beim Minimieren in den Infobereich": the task bar button goes, the icon
  // stays; restored, the button comes back.
  void onSizeForTray(WPARAM kind);
  // An entry of "Zuletzt": as typing the delay and pressing Start, or as "Starten um".
  void startRecent(const RecentChoice& choice);
  // What a start from the window, the menus or the command line adds to "Zuletzt".
  void noteStarted(const RecentStart& start);

  void createControls();
  void applyDpi(int dpi);
  void layoutControls();
  void setBounds(int left, int top, int width, int height);
  Rect normalBounds() const;

  // The settings folders in UTF-8, as the settings store takes them.
  SettingsFolders settingsFolders() const;
  // The number a delay field shows; a text that is not a whole number reads as 0.
  std::int32_t fieldNumber(ControlId id) const;

  bool checked(ControlId id) const;
  void setChecked(ControlId id, bool value);

  // CountdownFields (and SettingsWindow): the options as the countdown, the command line and
  // the settings see them.
  std::optional<PowerActionId> chosenAction() const override;
  bool actionOffered(PowerActionId action) const override;
  void chooseAction(PowerActionId action) override;
  // While idle, the status line names an action that no radio button shows.
  void showChosenAction();
  // How the countdown shows itself in the window's controls, one view per concern
  // (countdown/countdown_view.h): the window is every one of them.
  CountdownViews countdownViews() {
    return {*this, *this, *this, *this, *this, *this, *this, *this};
  }
  // CountdownDisplay: status and progress.
  void showStatus(const std::string& text) override;
  void showProgress(Progress progress) override;
  void showCounting(bool counting) override;
  void showTaskbarProgress(Progress progress) override;
  void hideTaskbarProgress() override;
  void showTaskbarBusy() override;
  void showState(const CountdownState& state) override;
  // CountdownPrompts: the notice and the question.
  void openNotice(const std::string& text, const std::string& warning) override;
  void updateNotice(const std::string& text, const std::string& warning) override;
  void announceNotice(const std::string& text, const std::string& warning) override;
  void closeNotice() override;
  void soundNotice() override;
  void flashTaskbarButton(bool flash) override;
  bool ask(const std::string& question) override;
  // CountdownTimers: the timers and the clock.
  void startTicks() override;
  void stopTicks() override;
  void startLateReportTimer(std::int32_t seconds) override;
  void stopLateReportTimer() override;
  void startQuestionTimer(std::int32_t seconds) override;
  void stopQuestionTimer() override;
  ClockTime clockNow() const override;
  // ProgramWatching: the program waited for.
  std::string watchProgram(const ProgramTarget& target) override;
  void stopWatching() override;
  // QuietSampling: the readings of a quiet PC.
  QuietSampler& quietSampler() override;
  void startSampling() override;
  void stopSampling() override;
  // FirstRunning: the program run first.
  std::optional<RunFirst> storedRunFirst() override;
  void startFirstRun(const RunFirst& run) override;
  void stopFirstRun() override;
  // CountdownReports: reports and saving, and the window's end.
  std::optional<std::string> saveSettings() override;
  void report(const std::string& message) override;
  void closeWindow() override;

  // ScreenWindow: how the pull-back sees the window and the screen.
  Rect bounds() const override;
  MonitorAreas nearestMonitor() const override;
  int desktopRight() const override;
  bool anyMonitorUnder(const Rect& area) const override;

  PowerControl& power_;
  Options options_;
  RegistryRunFirstStore systemRunFirstStore_;
  SystemProcessStarter systemStarter_;
  // The program run first while it runs; declared before the session, which stops it.
  FirstRunProcess firstRun_{kFirstRunEnded,
                            options_.processStarter ? *options_.processStarter : systemStarter_};
  std::exception_ptr creationError_;  // why the controls could not be created
  bool created_ = false;              // WM_CREATE succeeded: the window opened
  HWND window_ = nullptr;
  std::array<HWND, kControlCount> controls_{};
  std::array<HWND, 2> spinButtons_{};  // the arrows of SpinEdit_Stunde and SpinEdit_Minute
  int dpi_ = 96;
  bool holderFillsClient_ = false;
  bool spinChangeAttached_ = true;
  UniqueFont windowFont_, largeFont_, largeBoldFont_;
  UniqueIcon titlePicture_;
  UniqueIcon appIconLarge_, appIconSmall_;
  TickTimer Timer1{1};
  CountdownSession session_{countdownViews(), power_};
  SystemAccessibility systemAccessibility_;  // outlives the notice, which uses it
  std::unique_ptr<NoticeWindow> notice_;
  bool flashing_ = false;           // the task bar button flashes for the notice
  std::int32_t barMaximum_ = 0;     // the progress bar's range, as last set
  std::wstring statusShown_;        // the status line's text, as last set
  std::string settingsReadFolder_;  // the folder whose settings file was read; empty: none
  HandOverInbox inbox_;             // switches from copies started later
  WindowMenu menu_;
  ActionMenu actionMenu_;  // "Bei Ablauf" in the window menu
  // The action chosen in the window menu alone (no radio button shows it); none while a radio
  // button is checked.
  std::optional<PowerActionId> menuChoice_;
  // What this machine cannot do, by the actions' table, as the creation handler found it.
  std::array<bool, kPowerActionCount> notOffered_{};
  ProgramWatch watch_{kProgramEnded};  // the program waited for
  QuietSettings quiet_;                // the thresholds of the wait for quiet, as stored
  SystemQuietSampler systemSampler_;
  // The system's Task Scheduler, connected on first use where the options name none.
  std::unique_ptr<TaskScheduler> systemScheduler_;
  SessionNotifications sessionNotifications_;  // the session's report of a lock
  KeptFocus focus_;  // the control with the keyboard focus, kept while the window is inactive
  WindowOptions windowOptions_;  // the choices of "Einstellungen …"
  RecentStarts recent_;          // what "Zuletzt" offers
  RecentMenu recentMenu_;        // the entries of "Zuletzt" in the menu opened last
  CountdownState state_;         // where the countdown stands, as the icon shows it
  bool hiddenInTray_ = false;    // minimised into the notification area
  SystemNotifyIconCalls systemNotifyIcon_;
  NotificationIcon trayIcon_{options_.notifyIcon ? *options_.notifyIcon : systemNotifyIcon_};
};

// The main window instance; it refers to the new window before FormCreate runs.
extern TForm1* Form1;
