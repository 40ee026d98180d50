#pragma once
// One countdown from Start to its end: the counters, the ticks with their status texts and
// progress, the notice before an unasked power action and its "+10 Min", keeping the system
// awake while counting, and the expiry with its question and power action; before it, where
// asked for, the wait for a program to end. It shows everything through the window's views
// (countdown/countdown_view.h), which the main window implements, and acts through PowerControl,
// so every way a countdown can end is decided here, without a window.
#include <cstdint>
#include <optional>
#include <string>

#include "countdown/clock_time.h"
#include "countdown/countdown.h"
#include "countdown/countdown_view.h"
#include "countdown/power_actions.h"
#include "power/power_control.h"
#include "program_wait/program_wait.h"
#include "quiet_wait/quiet_wait.h"
#include "run_first/first_run_wait.h"
#include "run_first/run_first.h"

// While the expiry's question waits for an answer, the system does not fall into idle sleep for
// this long at most (a PC woken for a plan would otherwise sleep again within minutes, the
// question still open); then it may sleep as it would on its own, and the question stays open.
constexpr std::int32_t kQuestionAwakeSeconds = 10 * 60;

class CountdownSession {
 public:
  CountdownSession(const CountdownViews& view, PowerControl& power) : view_(view), power_(power) {}
  CountdownSession(const CountdownSession&) = delete;
  CountdownSession& operator=(const CountdownSession&) = delete;

  // Start: the counters from the delay fields as they stand now. A running countdown or wait
  // ends first. Throws DelayTooLong for a delay beyond the progress bar's range, changing
  // nothing.
  void start() { begin(false); }
  // As start, for a countdown that nobody started by hand (a plan's start at its clock time):
  // the notice comes before an unasked action whatever the delay.
  void startUnattended() { begin(true); }
  // A clock time came too late to start ("/late"): the idle status line names it and the time
  // now. A countdown or wait that runs goes on as it was.
  void missedClockTime(ClockTime planned);
  // Waits for the program to end, then starts as Start would, with the fields' delay as it
  // stands then. A running countdown or wait ends, once the program is watched; when it cannot
  // be watched, the view's error passes and nothing changes.
  void waitFor(const ProgramTarget& target);
  // The program waited for has ended.
  void programEnded();
  // Waits until the PC has been quiet for the settings' period, then starts as Start would,
  // with the fields' delay as it stands then. Throws ProgramError, changing nothing, when the
  // settings name no measure or a chosen measure cannot be read; a running countdown or wait
  // ends only once the wait can start.
  void waitForQuiet(const QuietSettings& settings);
  // The sampling timer: one more reading of the machine's load.
  void sampleQuiet();
  // One tick of the timer; at expiry the window goes idle, asks if it is to, and acts.
  void tick();
  // Stop, and "Abbrechen" on the notice: back to idle, no power action; ends a wait too.
  void stop();
  // "+10 Min" on the notice; nothing once the countdown has ended.
  void extend();
  // The window is destroyed: the countdown ends without a word or an action.
  void end();
  // The user closes the window (its X, Alt+F4, WM_CLOSE): the countdown and any wait end
  // first, so that nothing can act while a box is open; then the settings are saved, a failed
  // save is reported, and the window closes.
  void close();
  // The session ends for certain (the window has saved the settings without a word): the
  // countdown ends without a word. closeApp (an installer needs the program's files) closes the
  // window too.
  void endSession(bool closeApp);
  // The timer of the report after an accepted power action that did not come.
  void lateReportDue();
  // The system reports that this session was locked: a lock asked for has come.
  void sessionLocked();
  // The expiry's question has kept the system awake for kQuestionAwakeSeconds: it may sleep
  // again; the question stays open.
  void questionAwakeOver();
  // The countdown or wait just started runs this program first when its time is up, in place of
  // the one its user keeps ("/run"); a countdown started otherwise runs the kept one.
  void runFirstForCommand(const RunFirst& run) { commandRun_ = run; }
  // The program run first has ended with that exit code: the action follows.
  void firstRunEnded(std::uint32_t exitCode);
  // The task bar has (re)made the window's button: it shows the progress again.
  void taskbarButtonCreated();
  // Zeroes the counters, as window creation does; never those of a running countdown.
  void resetCounters();
  // The notice's lead time in minutes (from the next Start on; a countdown keeps the one it
  // started with) and whether it sounds as it opens and at ten seconds.
  void setNoticeOptions(std::int32_t leadMinutes, bool sound);
  CountdownState state() const;

  bool counting() const { return counting_; }
  bool waiting() const { return waiting_; }
  bool waitingForQuiet() const { return quiet_.has_value(); }
  // The time is up and the program run first runs; the action follows once it has ended.
  bool runningFirst() const { return firstRun_.has_value(); }
  // Counting or waiting: Stop has something to stop.
  bool active() const { return counting_ || waiting_ || quiet_ || firstRun_; }
  // The question at expiry is open: its Yes acts only if nothing newer happened meanwhile.
  bool asking() const { return asking_; }
  const Countdown& countdown() const { return countdown_; }

 private:
  void begin(bool unattended);
  void expire();
  // The program to run first, where one is to run, starts; the action follows when it has
  // ended, with a report after it where it could not start, ended with a code other than 0 or ran
  // past its limit.
  void runFirst(const RunFirst& run);
  // The wait for it is over: the window goes idle and the action follows.
  void finishFirstRun(const std::optional<std::string>& report);
  // The power action as the options stand now, and after it the report about the program run
  // first, where there is one.
  void act(const std::optional<std::string>& runReport);
  // The expiry's question opens or closes: while one is open, the system stays awake for
  // kQuestionAwakeSeconds at most.
  void openQuestion();
  void closeQuestion();
  // Holds the system awake while a countdown or wait runs or a question keeps it, and lets it
  // sleep otherwise.
  void updateAwake();
  // Every way a countdown or wait ends passes here: the timer stops, the watch ends, the system
  // may sleep again, the notice closes and the task bar button shows no progress.
  void endCountdown();
  // Starts the countdown at the end of a wait; a delay that cannot start leaves the window idle.
  void startAfterWait();
  // As endCountdown, for a wait whose watch the view has already replaced.
  void release();
  void closeNotice();
  // The view learns where the session stands.
  void showState() { view_.display.showState(state()); }
  // Screen readers say the notice's line (and the warning where given), with the sound where
  // the user asked for it.
  void announce(const std::string& line, const std::string& warning);
  // One tick that does not expire, while the tick guard is held.
  void showTick(const TickResult& tick);
  // The notice at a tick that shows that many seconds: it opens, counts, or stays away.
  void showNotice(std::int64_t seconds, bool firstTick);
  // Makes every earlier wish stale: a question still open for it then does not act.
  void supersede() { ++wish_; }
  // After an accepted power action, the window says so if it has not come some time later: the
  // program still runs (a program held the end of the session up), or no lock was reported.
  void expectEffect(const PowerActionEntry& entry);
  // The line the question and the notice add for an action that ends other users' sessions
  // too, while they are signed in; empty otherwise.
  std::string otherUsersWarning(PowerActionId action);
  // That line for the open notice, as the sessions stood when it opened.
  std::string noticeWarning() const;
  void cancelLateReport();

  CountdownViews view_;
  PowerControl& power_;
  Countdown countdown_;
  bool counting_ = false;
  bool waiting_ = false;
  std::optional<QuietWait> quiet_;  // while waiting for a quiet PC
  Progress progress_;
  std::int32_t delayAtStart_ = 0;  // seconds, as Start set the progress maximum
  bool unattended_ = false;        // nobody started it by hand: the notice comes at any length
  std::int32_t leadAtStart_ = 1;   // the notice's lead time in minutes, as Start found it
  bool firstTick_ = false;         // the next tick is the countdown's first
  std::int64_t secondsShown_ = 0;  // what the status line shows (or the first tick will)
  std::string program_;            // the program waited for, as the status names it
  std::int32_t noticeLead_ = 1;    // the lead time for the next Start, in minutes
  bool noticeSound_ = false;
  bool noticeOpen_ = false;
  PowerActionId noticeAction_ = PowerActionId::PowerOff;  // what the open notice announces
  // Counts the user's wishes (Start, a wait, Stop, closing): an expiry acts only for the wish
  // it was asked about.
  std::uint64_t wish_ = 0;
  bool asking_ = false;
  int questionsOpen_ = 0;            // a question inside another one counts twice
  bool questionKeepsAwake_ = false;  // until kQuestionAwakeSeconds have passed
  bool awakeHeld_ = false;           // what KeepSystemAwake was last told
  int lateReport_ = 0;               // the text of the pending late report; 0: none
  PowerActionId lateAction_ = PowerActionId::PowerOff;  // the action it waits for
  ClockTime acceptedAt_{0, 0};                          // when the system accepted the power action
  // While the notice is open: whether other users were signed in when it opened.
  bool otherUsersAtNotice_ = false;
  // The program "/run" named for the countdown or wait that runs; none: the kept one.
  std::optional<RunFirst> commandRun_;
  std::optional<FirstRunWait> firstRun_;  // while the program run first runs
};
