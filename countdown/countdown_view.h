#pragma once
// The window as a countdown session sees it, one small interface per concern: the fields and
// options it reads, the status and progress it shows, the notice and the question it puts to
// the user, its timers and the clock, the watch of a program, the sampling of a quiet PC, the
// program run first when the time is up, and its reports. The main window implements them all
// with its controls; a test fakes them. The session never owns what it is given, so none of them
// is destroyed through its interface.
#include <cstdint>
#include <optional>
#include <string>

#include "countdown/clock_time.h"
#include "countdown/countdown.h"
#include "countdown/delay_entry.h"
#include "countdown/power_actions.h"
#include "program_wait/program_wait.h"
#include "quiet_wait/quiet_wait.h"
#include "run_first/run_first.h"

// The options and delay fields of the window, as the countdown and the command line use them.
// Getters read the controls as they stand; setters act as the user's input would.
class CountdownFields : public DelayFields {
 public:
  virtual bool mitAbfrage() const = 0;
  virtual void setMitAbfrage(bool value) = 0;
  // The checked power option; the first in the actions' table when several are.
  virtual std::optional<PowerActionId> chosenAction() const = 0;
  // Whether the window offers the action (its option is enabled).
  virtual bool actionOffered(PowerActionId action) const = 0;
  virtual void chooseAction(PowerActionId action) = 0;
  // The thresholds of the wait for quiet as stored.
  virtual QuietSettings quietSettings() const = 0;
};

// Where the session stands, for what shows it beyond the window's own controls (the icon in
// the notification area).
enum class CountdownActivity { Idle, Counting, WaitingForProgram, WaitingForQuiet };
struct CountdownState {
  CountdownActivity activity = CountdownActivity::Idle;
  // While counting: the time the status line shows, in seconds (after Start the whole delay,
  // after "+10 Min" ten minutes more at once).
  std::int64_t secondsLeft = 0;
  std::string program;            // while waiting for a program: its name as the status shows it
  std::uint64_t quietMs = 0;      // while waiting for quiet: how long the PC has been quiet
  std::int32_t quietMinutes = 0;  // and how long it must be
  bool operator==(const CountdownState& other) const {
    return activity == other.activity && secondsLeft == other.secondsLeft &&
           program == other.program && quietMs == other.quietMs &&
           quietMinutes == other.quietMinutes;
  }
};

// Status and progress: the status line, the progress bar, Start and Stop, the task bar button,
// and where the session stands.
class CountdownDisplay {
 public:
  virtual void showStatus(const std::string& text) = 0;
  // The progress bar's range (0 .. maximum) and position.
  virtual void showProgress(Progress progress) = 0;
  // Counting: Start disabled, Stop enabled and focused; idle: the other way round.
  virtual void showCounting(bool counting) = 0;
  // The progress on the task bar button; hidden while idle.
  virtual void showTaskbarProgress(Progress progress) = 0;
  virtual void hideTaskbarProgress() = 0;
  // A progress of unknown length on the task bar button, while waiting for a program.
  virtual void showTaskbarBusy() = 0;
  // Where the session stands now; after every change of it (each tick too).
  virtual void showState(const CountdownState& state) = 0;

 protected:
  ~CountdownDisplay() = default;
};

// The notice and the question: what the user is told and asked before a power action.
class CountdownPrompts {
 public:
  // The notice before an unasked power action, counting down its lead time: its text, and a
  // warning below it (empty: none).
  virtual void openNotice(const std::string& text, const std::string& warning) = 0;
  virtual void updateNotice(const std::string& text, const std::string& warning) = 0;
  // Has screen readers say the open notice's line, and the warning where one is given,
  // whatever the user is working in.
  virtual void announceNotice(const std::string& text, const std::string& warning) = 0;
  virtual void closeNotice() = 0;
  // The system's exclamation sound, where the user asked for a sound with the notice.
  virtual void soundNotice() = 0;
  // Draws the user's eye to the program while the notice is open (where the window is out of
  // sight); false ends that.
  virtual void flashTaskbarButton(bool flash) = 0;
  // A question with the buttons Yes and No; true for Yes.
  virtual bool ask(const std::string& question) = 0;

 protected:
  ~CountdownPrompts() = default;
};

// The timers that call the session back, and the local clock.
class CountdownTimers {
 public:
  // The one-second timer that calls CountdownSession::tick.
  virtual void startTicks() = 0;
  virtual void stopTicks() = 0;
  // A timer that calls CountdownSession::lateReportDue once, that many seconds from now; a
  // second start replaces the first. Also the time the lock may take to be reported.
  virtual void startLateReportTimer(std::int32_t seconds) = 0;
  virtual void stopLateReportTimer() = 0;
  // A timer that calls CountdownSession::questionAwakeOver once, that many seconds from now,
  // while the expiry's question is open; a second start replaces the first.
  virtual void startQuestionTimer(std::int32_t seconds) = 0;
  virtual void stopQuestionTimer() = 0;
  // The time the local clock shows now.
  virtual ClockTime clockNow() const = 0;

 protected:
  ~CountdownTimers() = default;
};

// The watch of the program a countdown waits for.
class ProgramWatching {
 public:
  // Watches the program until it has ended, then calls CountdownSession::programEnded; an
  // earlier watch is replaced, but only once the new one stands. Answers the name to show.
  // Throws ProgramError, with a message for the user, when it cannot be watched.
  virtual std::string watchProgram(const ProgramTarget& target) = 0;
  virtual void stopWatching() = 0;

 protected:
  ~ProgramWatching() = default;
};

// The readings of a quiet PC that a countdown waits for, and their timer.
class QuietSampling {
 public:
  // The machine's load, read when a wait for quiet starts and at each sampling.
  virtual QuietSampler& quietSampler() = 0;
  // A timer that calls CountdownSession::sampleQuiet every two seconds.
  virtual void startSampling() = 0;
  virtual void stopSampling() = 0;

 protected:
  ~QuietSampling() = default;
};

// The program or script that runs when the time is up, before the action.
class FirstRunning {
 public:
  // The program to run first as its user keeps it, read now, when the time is up; nothing where
  // none is kept. Throws ProgramError where it cannot be read.
  virtual std::optional<RunFirst> storedRunFirst() = 0;
  // Starts it in its own folder and watches it, then calls CountdownSession::firstRunEnded with
  // its exit code. Throws ProgramError, with the reason, where it cannot be started.
  virtual void startFirstRun(const RunFirst& run) = 0;
  // Stops watching it; it runs on.
  virtual void stopFirstRun() = 0;

 protected:
  ~FirstRunning() = default;
};

// Reports and saving, and the window's end.
class CountdownReports {
 public:
  // Saves the settings as closing the window does (only what changed): a forced power-off
  // closes the program without asking it, and a crash while hibernated would lose them too.
  // The error's message when the save failed.
  virtual std::optional<std::string> saveSettings() = 0;
  // The standard error report.
  virtual void report(const std::string& message) = 0;
  // Closes the window for good; the program ends with it.
  virtual void closeWindow() = 0;

 protected:
  ~CountdownReports() = default;
};

// What a session is given of the window: each concern on its own.
struct CountdownViews {
  CountdownFields& fields;
  CountdownDisplay& display;
  CountdownPrompts& prompts;
  CountdownTimers& timers;
  ProgramWatching& program;
  QuietSampling& quiet;
  FirstRunning& firstRun;
  CountdownReports& reports;
};
