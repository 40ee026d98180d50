#pragma once
// The main window and the power routines as the countdown session sees them: views that keep
// what they were told to show and log the calls that matter for their order, and a power control
// that records the actions and the keep-awake requests.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "countdown/countdown_session.h"
#include "countdown/power_notice.h"
#include "common/program_error.h"
#include "common/texts.h"

// Answers the readings it was given, in order; the last one again once they are used up. Keeps
// the measures each reading was asked for, and how often a wait had started over by then.
class ScriptedSampler : public QuietSampler {
 public:
  struct Asked {
    QuietSettings chosen;
    int startedOver;
  };
  std::vector<QuietSample> samples;
  std::size_t taken = 0;
  std::vector<Asked> asked;
  int startedOver = 0;
  QuietSample sample(const QuietSettings& chosen) override {
    asked.push_back(Asked{chosen, startedOver});
    if (samples.empty()) return QuietSample{};
    const QuietSample next = samples[std::min(taken, samples.size() - 1)];
    ++taken;
    return next;
  }
  void startOver() override { ++startedOver; }
};

// Every concern of the window in one fake, which a session takes as its views.
class FakeCountdownView : public CountdownFields,
                          public CountdownDisplay,
                          public CountdownPrompts,
                          public CountdownTimers,
                          public ProgramWatching,
                          public QuietSampling,
                          public FirstRunning,
                          public CountdownReports {
 public:
  operator CountdownViews() { return {*this, *this, *this, *this, *this, *this, *this, *this}; }

  // The fields and options, as the user left them.
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  bool askFirst = false;  // "Mit Abfrage"
  std::optional<PowerActionId> chosen = PowerActionId::PowerOff;
  std::set<PowerActionId> notOffered;
  // The answers to questions, in order (Yes when none is left), and what happens while one is
  // open (another copy hands switches over, say).
  std::vector<bool> answers;
  std::function<void()> whileAsking;

  // What the window shows.
  std::string status = "Status..";
  Progress progress;
  bool countingShown = false;
  bool ticking = false;
  std::optional<std::string> notice;   // its text while it is open
  std::vector<std::string> announced;  // what screen readers were to say, in order
  std::vector<std::string> sounds;     // the notice's line at each sound
  std::vector<CountdownState> states;  // where the session stood, at each change
  bool flashing = false;
  std::optional<Progress> taskbar;  // nothing: no progress on the button
  std::vector<std::string> questions;
  std::vector<std::string> log;  // calls whose order matters

  std::int32_t stunde() const override { return hours; }
  void setStunde(std::int32_t value) override {
    hours = value;
    log.push_back("setStunde " + std::to_string(value));
  }
  std::int32_t minute() const override { return minutes; }
  void setMinute(std::int32_t value) override {
    minutes = value;
    log.push_back("setMinute " + std::to_string(value));
  }
  bool mitAbfrage() const override { return askFirst; }
  void setMitAbfrage(bool value) override {
    askFirst = value;
    log.push_back(std::string("setMitAbfrage ") + (value ? "1" : "0"));
  }
  std::optional<PowerActionId> chosenAction() const override { return chosen; }
  bool actionOffered(PowerActionId action) const override { return !notOffered.count(action); }
  void chooseAction(PowerActionId action) override {
    chosen = action;
    log.push_back("choose " + std::string(powerAction(action).switchName));
  }

  void showStatus(const std::string& text) override { status = text; }
  void showProgress(Progress value) override { progress = value; }
  void showCounting(bool counting) override {
    countingShown = counting;
    log.push_back(counting ? "shows counting" : "shows idle");
  }
  void startTicks() override {
    if (timerFails) throw std::runtime_error("Zeitgeber nicht verfügbar");
    ticking = true;
  }
  void stopTicks() override { ticking = false; }
  void openNotice(const std::string& text, const std::string& warning) override {
    notice = shownNotice(text, warning);
    log.push_back("notice opens");
  }
  void updateNotice(const std::string& text, const std::string& warning) override {
    notice = shownNotice(text, warning);
  }
  // The notice as one text: its line, and the warning on a line of its own below.
  static std::string shownNotice(const std::string& text, const std::string& warning) {
    return warning.empty() ? text : text + "\n" + warning;
  }
  void announceNotice(const std::string& text, const std::string& warning) override {
    announced.push_back(noticeAnnouncement(text, warning));
  }
  void closeNotice() override {
    notice.reset();
    log.push_back("notice closes");
  }
  void soundNotice() override { sounds.push_back(notice ? *notice : std::string("(no notice)")); }
  void showState(const CountdownState& value) override { states.push_back(value); }
  void flashTaskbarButton(bool flash) override { flashing = flash; }
  bool ask(const std::string& question) override {
    questions.push_back(question);
    log.push_back("asks");
    if (whileAsking) whileAsking();
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  void showTaskbarProgress(Progress value) override { taskbar = value; }
  std::optional<std::string> saveSettings() override {
    log.push_back("saves settings");
    return saveError;
  }
  void report(const std::string& message) override {
    reports.push_back(message);
    if (logReports) log.push_back("reports " + message);
  }
  void closeWindow() override {
    windowClosed = true;
    log.push_back("closes window");
  }
  void startLateReportTimer(std::int32_t seconds) override { lateReportTimer = seconds; }
  void stopLateReportTimer() override { lateReportTimer.reset(); }
  ClockTime clockNow() const override { return now; }
  void startQuestionTimer(std::int32_t seconds) override { questionTimer = seconds; }
  void stopQuestionTimer() override { questionTimer.reset(); }

  void showTaskbarBusy() override { taskbarBusy = true; }
  std::string watchProgram(const ProgramTarget& target) override {
    const std::string name =
        target.imageName.empty() ? "Prozess " + std::to_string(target.processId) : target.imageName;
    if (unwatchable.count(name)) throw ProgramError("kann nicht überwacht werden: " + name);
    watched = name;
    log.push_back("watches " + name);
    return name;
  }
  void stopWatching() override {
    watched.reset();
    log.push_back("stops watching");
  }
  void hideTaskbarProgress() override {
    taskbar.reset();
    taskbarBusy = false;
  }

  QuietSettings quietSettings() const override { return storedQuiet; }
  QuietSampler& quietSampler() override { return sampler; }
  void startSampling() override {
    sampling = true;
    log.push_back("samples");
  }
  void stopSampling() override {
    sampling = false;
    log.push_back("stops sampling");
  }

  std::optional<RunFirst> storedRunFirst() override {
    ++runFirstReads;
    if (runFirstUnreadable) throw ProgramError(*runFirstUnreadable);
    return keptRunFirst;
  }
  void startFirstRun(const RunFirst& run) override {
    log.push_back("starts " + run.program);
    if (runFirstRefusal) throw ProgramError(*runFirstRefusal);
    firstRun = run;
  }
  void stopFirstRun() override {
    log.push_back("stops watching the program run first");
    firstRun.reset();
  }

  int runFirstReads = 0;                              // how often it was read
  std::optional<RunFirst> keptRunFirst;               // what the dialog keeps
  std::optional<std::string> runFirstUnreadable;      // reading it fails so
  std::optional<std::string> runFirstRefusal;         // starting it fails so
  std::optional<RunFirst> firstRun;                   // the program run first, while watched
  std::optional<std::string> saveError;  // what saving the settings answers
  std::vector<std::string> reports;      // the error reports shown
  std::set<std::string> unwatchable;     // programs whose watch fails
  std::optional<std::string> watched;    // the program watched now
  bool taskbarBusy = false;
  bool logReports = false;  // reports go to the log too
  bool windowClosed = false;
  std::optional<std::int32_t> lateReportTimer;  // its seconds, while it is set
  std::optional<std::int32_t> questionTimer;    // its seconds, while it is set
  ClockTime now{0, 0};                          // what the local clock shows
  QuietSettings storedQuiet;                    // the thresholds as stored
  ScriptedSampler sampler;
  bool sampling = false;
  bool timerFails = false;  // startTicks throws, as when the system has no timer left
};

class RecordingPowerControl : public PowerControl {
 public:
  bool hibernateAvailable = true;
  bool suspendAvailable = true;
  bool refuses = false;     // the system refuses every action, for the reason "Richtlinie"
  bool otherUsers = false;  // other users are signed in
  bool anotherUserAtThePc = false;  // another user works at the PC while this one does not
  std::vector<std::string> actions;
  std::vector<std::string>* log = nullptr;  // where the actions are logged too, when set
  std::vector<bool> keepAwake;              // each KeepSystemAwake call's argument, in order
  std::vector<bool> awakeAtActions;         // whether it was held at each action

  bool HibernateAvailable() override { return hibernateAvailable; }
  bool ShutDownWindows(std::uint32_t Flags) override {
    return act("ShutDownWindows(" + std::to_string(Flags) + ")");
  }
  bool SuspendAvailable() override { return suspendAvailable; }
  bool EnterSleepState(bool Suspend) override {
    return act(std::string("EnterSleepState(") + (Suspend ? "true" : "false") + ")");
  }
  bool LogOff() override { return act("LogOff()"); }
  bool LockWorkStation() override { return act("LockWorkStation()"); }
  bool TurnDisplaysOff() override { return act("TurnDisplaysOff()"); }
  bool OtherUsersSignedIn() override { return otherUsers; }
  bool AnotherUserAtThePc() override { return anotherUserAtThePc; }
  std::string refusalReason() const override { return refuses ? "Richtlinie" : ""; }
  void KeepSystemAwake(bool awake) override { keepAwake.push_back(awake); }
  // The system may sleep again: nothing is held.
  bool awakeHeld() const { return !keepAwake.empty() && keepAwake.back(); }

 private:
  bool act(const std::string& call) {
    actions.push_back(call);
    awakeAtActions.push_back(awakeHeld());
    if (log) log->push_back(call);
    return !refuses;
  }
};
