#include "countdown/countdown_session.h"

#include <utility>

#include "countdown/power_notice.h"
#include "common/digits.h"
#include "common/program_error.h"
#include "common/texts.h"

namespace {

// Sets a flag for a scope and gives it back its value on every way out (a question asked
// inside another one leaves the outer one open).
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
  ~FlagScope() { flag_ = previous_; }

 private:
  bool& flag_;
  bool previous_;
};

std::string hoursAndMinutes(ClockTime time) {
  return zeroPadded(time.hour % 100, 2) + ":" + zeroPadded(time.minute % 100, 2);
}

// Runs a function on every way out of a scope.
template <typename Function>
class OnExit {
 public:
  explicit OnExit(Function function) : function_(function) {}
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;
  ~OnExit() { function_(); }

 private:
  Function function_;
};

}  // namespace

void CountdownSession::begin(bool unattended) {
  const std::int32_t delay = countdown_.start(view_.fields.stunde(), view_.fields.minute());
  if (active()) endCountdown();
  supersede();
  cancelLateReport();
  try {
    view_.timers.startTicks();
  } catch (...) {
    stop();  // a timer that cannot be set leaves the window idle
    throw;
  }
  counting_ = true;
  commandRun_.reset();  // a "/run" belongs to the countdown its command started
  delayAtStart_ = delay;
  unattended_ = unattended;
  leadAtStart_ = noticeLead_;
  firstTick_ = true;
  secondsShown_ = delay;
  progress_ = Progress{delay, delay};
  view_.display.showProgress(progress_);
  view_.display.showTaskbarProgress(progress_);
  view_.display.showCounting(true);
  // No idle sleep while counting: it would hold the countdown until someone wakes the machine.
  updateAwake();
  showState();
}

void CountdownSession::missedClockTime(ClockTime planned) {
  if (active()) return;  // what runs keeps the status line
  view_.display.showStatus(
      formatText(IDS_STATUS_PLAN_MISSED,
                 {hoursAndMinutes(planned), hoursAndMinutes(view_.timers.clockNow())}));
}

void CountdownSession::waitFor(const ProgramTarget& target) {
  const std::string program = view_.program.watchProgram(target);
  release();
  supersede();
  cancelLateReport();
  commandRun_.reset();
  waiting_ = true;
  program_ = program;
  progress_.position = 0;
  view_.display.showProgress(progress_);
  view_.display.showStatus(formatText(IDS_STATUS_WAITING, {program}));
  view_.display.showTaskbarBusy();
  view_.display.showCounting(true);
  // The program waited for would be paused by a sleep too.
  updateAwake();
  showState();
}

void CountdownSession::programEnded() {
  if (!waiting_) return;
  startAfterWait();
}

void CountdownSession::waitForQuiet(const QuietSettings& settings) {
  if (!settings.anyMeasure()) throw ProgramError(text(IDS_QUIET_NO_MEASURE));
  // Only the chosen measures are read: the others would cost the machine for nothing.
  QuietSampler& sampler = view_.quiet.quietSampler();
  sampler.startOver();
  const QuietSample first = sampler.sample(settings);
  const std::vector<QuietMeasure> unreadable = unreadableMeasures(settings, first);
  if (!unreadable.empty()) {
    std::string names;
    for (QuietMeasure measure : unreadable)
      names += (names.empty() ? "" : ", ") + quietMeasureName(measure);
    throw ProgramError(formatText(IDS_QUIET_NOT_READABLE, {names}));
  }
  if (active()) endCountdown();
  supersede();
  cancelLateReport();
  try {
    view_.quiet.startSampling();
  } catch (...) {
    stop();  // a timer that cannot be set leaves the window idle
    throw;
  }
  commandRun_.reset();
  quiet_.emplace(settings, first);
  progress_.position = 0;
  view_.display.showProgress(progress_);
  view_.display.showStatus(quiet_->statusText());
  view_.display.showTaskbarBusy();
  view_.display.showCounting(true);
  // A sleep would hold the wait (and the download it waits for) until someone wakes the PC.
  updateAwake();
  showState();
}

void CountdownSession::sampleQuiet() {
  if (!quiet_) return;
  if (quiet_->add(view_.quiet.quietSampler().sample(quiet_->settings()))) {
    startAfterWait();
    return;
  }
  view_.display.showStatus(quiet_->statusText());
  showState();
}

void CountdownSession::startAfterWait() {
  // The wait's "/run" goes with the countdown that follows it.
  std::optional<RunFirst> run = commandRun_;
  try {
    start();
  } catch (...) {
    stop();  // a delay that cannot start must not leave the window waiting for nothing
    throw;
  }
  commandRun_ = std::move(run);
}

void CountdownSession::tick() {
  if (firstRun_) {
    // Counted in ticks, which are never shorter than a second: the limit is never early.
    if (firstRun_->tick())
      finishFirstRun(firstRun_->limitReport());
    else
      view_.display.showStatus(firstRun_->statusText());
    return;
  }
  if (!counting_ || countdown_.TimerBusy) return;
  bool expired = false;
  {
    TickGuard busy(countdown_);
    const TickResult tick = countdown_.tick();
    expired = tick.expired;
    if (!expired) showTick(tick);
  }
  // The guard is released before the expiry: its question and reports run a message loop, and
  // a countdown started meanwhile must count from its first tick.
  if (expired) expire();
}

void CountdownSession::showTick(const TickResult& tick) {
  const bool firstTick = firstTick_;
  firstTick_ = false;
  secondsShown_ = tick.secondsShown;
  view_.display.showStatus(tick.statusText);
  if (progress_.position > 0) --progress_.position;
  view_.display.showProgress(progress_);
  view_.display.showTaskbarProgress(progress_);
  showNotice(tick.secondsShown, firstTick);
  showState();
}

void CountdownSession::showNotice(std::int64_t seconds, bool firstTick) {
  if (!noticeOpen_ && !noticeOpensAt(seconds, leadAtStart_, firstTick)) return;
  // The options count as they stand now: the notice comes only where no question will, and
  // says what will happen as the options stand at each tick.
  const std::optional<PowerActionId> action = view_.fields.chosenAction();
  if (!noticeOpen_) {
    if (!noticeWanted(delayAtStart_, unattended_, view_.fields.mitAbfrage(), action.has_value(),
                      leadAtStart_))
      return;
    // Asked once: the sessions of others do not change by the second, and asking is a call to
    // the terminal services.
    otherUsersAtNotice_ = power_.OtherUsersSignedIn();
    noticeAction_ = *action;
    const std::string line = noticeText(noticeAction_, seconds);
    view_.prompts.openNotice(line, noticeWarning());
    noticeOpen_ = true;
    view_.prompts.flashTaskbarButton(true);
    announce(line, noticeWarning());
    return;
  }
  if (action) noticeAction_ = *action;
  const std::string line = noticeText(noticeAction_, seconds);
  view_.prompts.updateNotice(line, noticeWarning());
  // The warning was said as the notice opened; the seconds left are what matter now.
  if (seconds == kNoticeSpokenAgainSeconds) announce(line, {});
}

void CountdownSession::announce(const std::string& line, const std::string& warning) {
  view_.prompts.announceNotice(line, warning);
  if (noticeSound_) view_.prompts.soundNotice();
}

std::string CountdownSession::noticeWarning() const {
  if (!otherUsersAtNotice_ || !powerAction(noticeAction_).endsOtherSessions) return {};
  return text(IDS_OTHER_USERS_WARNING);
}

std::string CountdownSession::otherUsersWarning(PowerActionId action) {
  if (!powerAction(action).endsOtherSessions || !power_.OtherUsersSignedIn()) return {};
  return text(IDS_OTHER_USERS_WARNING);
}

void CountdownSession::expire() {
  const std::optional<PowerActionId> asked = view_.fields.chosenAction();
  const bool asks = asked && view_.fields.mitAbfrage();
  // The PC stays awake from the countdown into the question: with the question open it would
  // otherwise sleep again (a PC woken for a plan within minutes) before anyone saw it.
  bool questionOpen = false;
  const OnExit closesTheQuestion([this, &questionOpen] {
    if (questionOpen) closeQuestion();
  });
  if (asks) {
    openQuestion();
    questionOpen = true;
  }
  stop();
  // The wish this expiry belongs to. While the question is open, another copy may hand over a
  // /start, /after or /stop, and a countdown started then may even expire and act inside it:
  // each of these is newer, and this expiry then never acts.
  const std::uint64_t wish = wish_;
  if (asks) {
    std::string question = text(powerAction(*asked).question);
    if (const std::string warning = otherUsersWarning(*asked); !warning.empty())
      question += "\n\n" + warning;
    bool yes = false;
    {
      FlagScope asking(asking_);
      yes = view_.prompts.ask(question);
    }
    // No answer is never a Yes: the question waits for one, awake or not.
    if (!yes || wish != wish_) return;
    questionOpen = false;
    closeQuestion();  // before the action: it need not keep the system awake
  }
  // The program of "/run", or the one its user keeps, read only now: a change made in the
  // dialog since the start counts. One that cannot be read is named after the action.
  std::optional<RunFirst> run = std::exchange(commandRun_, std::nullopt);
  if (!run) {
    try {
      run = view_.firstRun.storedRunFirst();
    } catch (const ProgramError& error) {
      act(std::string(error.what()));
      return;
    }
  }
  if (run) {
    runFirst(*run);
    return;
  }
  act(std::nullopt);
}

void CountdownSession::runFirst(const RunFirst& run) {
  const std::string name = runFirstName(run.program);
  try {
    view_.firstRun.startFirstRun(run);
  } catch (const ProgramError& error) {
    // Nobody may be there to answer a message: the action follows, and the report after it.
    act(notStartedReport(name, error.what()));
    return;
  }
  firstRun_.emplace(name, run.waitMinutes);
  try {
    view_.timers.startTicks();
  } catch (...) {
    stop();  // a timer that cannot be set leaves the window idle; the program runs on
    throw;
  }
  view_.display.showCounting(true);
  view_.display.showStatus(firstRun_->statusText());
  view_.display.showTaskbarBusy();
  // It may be the backup the PC is to finish before it goes off.
  updateAwake();
}

void CountdownSession::firstRunEnded(std::uint32_t exitCode) {
  if (!firstRun_) return;  // Stop, a new start or the limit came first
  finishFirstRun(exitCodeReport(firstRun_->name(), exitCode));
}

void CountdownSession::finishFirstRun(const std::optional<std::string>& report) {
  // Idle first, as at any expiry: the system may sleep again, and the program's power request
  // is given up before the action (which a Modern Standby sleep needs).
  stop();
  act(report);
}

void CountdownSession::act(const std::optional<std::string>& runReport) {
  const auto reportRun = [&] {
    if (runReport) view_.reports.report(*runReport);
  };
  // The options count as they stand now, not as they stood at Start.
  const std::optional<PowerActionId> action = view_.fields.chosenAction();
  if (!action) {
    reportRun();
    return;
  }
  const PowerActionEntry& entry = powerAction(*action);
  // A power-off or restart in a session its user has left (or reaches from elsewhere) while
  // another user works at the PC would sign that user off by force, without a word on their
  // screen: it is not carried out, and the report waits in this session for its user. Sleep and
  // hibernation end no session and are not held back.
  if (entry.heldForOtherUser != 0 && power_.AnotherUserAtThePc()) {
    view_.reports.report(text(entry.heldForOtherUser));
    reportRun();
    return;
  }
  // A save that fails must not hold the action up; it matters only if the PC stays on.
  const std::optional<std::string> saveError = view_.reports.saveSettings();
  if (entry.carryOut(power_)) {
    expectEffect(entry);
    reportRun();
    return;
  }
  // The system refused: the user who comes back must see that nothing happened, and why.
  view_.reports.report(formatText(entry.refused, {power_.refusalReason()}));
  if (saveError) view_.reports.report(*saveError);
  reportRun();
}

void CountdownSession::expectEffect(const PowerActionEntry& entry) {
  // Accepted is not done: the system may still wait for programs that hold it up, and then
  // this program goes on running; and LockWorkStation's answer means only that the lock was
  // started (Microsoft names a program that is not on the interactive desktop as one where it
  // does not come), so the lock counts once the session reports it. An action after which the
  // program goes on by design and nothing tells whether it came (a hibernation) has no such
  // report.
  if (entry.notCarriedOut == 0) return;
  lateReport_ = entry.notCarriedOut;
  lateAction_ = entry.id;
  acceptedAt_ = view_.timers.clockNow();
  view_.timers.startLateReportTimer(entry.notCarriedOutAfter);
}

void CountdownSession::openQuestion() {
  ++questionsOpen_;
  questionKeepsAwake_ = true;
  // A question inside another one keeps the system awake for its own full time.
  view_.timers.startQuestionTimer(kQuestionAwakeSeconds);
  updateAwake();
}

void CountdownSession::closeQuestion() {
  if (questionsOpen_ == 0) return;
  if (--questionsOpen_ == 0) {
    questionKeepsAwake_ = false;
    view_.timers.stopQuestionTimer();
  }
  updateAwake();
}

void CountdownSession::questionAwakeOver() {
  questionKeepsAwake_ = false;
  updateAwake();
}

void CountdownSession::updateAwake() {
  const bool wanted = active() || (questionsOpen_ > 0 && questionKeepsAwake_);
  if (wanted == awakeHeld_) return;
  awakeHeld_ = wanted;
  power_.KeepSystemAwake(wanted);
}

void CountdownSession::sessionLocked() {
  if (lateReport_ != 0 && lateAction_ == PowerActionId::Lock) cancelLateReport();
}

void CountdownSession::lateReportDue() {
  if (lateReport_ == 0) return;
  const int report = lateReport_;
  cancelLateReport();
  view_.reports.report(formatText(report, {hoursAndMinutes(acceptedAt_)}));
}

void CountdownSession::cancelLateReport() {
  if (lateReport_ == 0) return;
  lateReport_ = 0;
  view_.timers.stopLateReportTimer();
}

void CountdownSession::stop() {
  endCountdown();
  supersede();
  cancelLateReport();
  view_.display.showCounting(false);
  progress_.position = 0;
  view_.display.showProgress(progress_);
  view_.display.showStatus(idleStatusText(view_.fields.chosenAction()));
  showState();
}

void CountdownSession::extend() {
  if (!counting_) return;  // the countdown ended before the command arrived
  countdown_.extendByMinutes(kNoticeExtensionMinutes);
  secondsShown_ += kNoticeExtensionMinutes * 60;
  progress_ = extendedProgress(progress_, kNoticeExtensionMinutes * 60);
  view_.display.showProgress(progress_);
  view_.display.showTaskbarProgress(progress_);
  if (noticeOpen_ && secondsShown_ <= std::int64_t{leadAtStart_} * 60) {
    // Still inside the lead time (a lead of more than ten minutes): the notice stays open with
    // the new time, so that it does not go without a word until the next countdown.
    view_.prompts.updateNotice(noticeText(noticeAction_, secondsShown_), noticeWarning());
  } else {
    closeNotice();  // it comes again when the lead time is reached
  }
  showState();
}

void CountdownSession::end() {
  endCountdown();
  supersede();
  cancelLateReport();
  showState();
}

void CountdownSession::close() {
  // Nothing may act while a box is open: the save's error report below, say, can stay open
  // past the countdown's end. The window under it shows that nothing counts any more.
  stop();
  if (const std::optional<std::string> error = view_.reports.saveSettings())
    view_.reports.report(*error);
  view_.reports.closeWindow();
}

void CountdownSession::endSession(bool closeApp) {
  end();
  if (closeApp) view_.reports.closeWindow();
}

void CountdownSession::taskbarButtonCreated() {
  if (counting_) view_.display.showTaskbarProgress(progress_);
  if (waiting_ || quiet_ || firstRun_) view_.display.showTaskbarBusy();
}

void CountdownSession::resetCounters() {
  if (!counting_) countdown_.reset();
}

void CountdownSession::setNoticeOptions(std::int32_t leadMinutes, bool sound) {
  noticeLead_ = leadMinutes < kNoticeLeadMinutesMin   ? kNoticeLeadMinutesMin
                : leadMinutes > kNoticeLeadMinutesMax ? kNoticeLeadMinutesMax
                                                      : leadMinutes;
  noticeSound_ = sound;
}

CountdownState CountdownSession::state() const {
  CountdownState state;
  if (counting_) {
    state.activity = CountdownActivity::Counting;
    state.secondsLeft = secondsShown_;
  } else if (waiting_) {
    state.activity = CountdownActivity::WaitingForProgram;
    state.program = program_;
  } else if (quiet_) {
    state.activity = CountdownActivity::WaitingForQuiet;
    state.quietMs = quiet_->quietMs();
    state.quietMinutes = quiet_->settings().minutes;
  }
  return state;
}

void CountdownSession::endCountdown() {
  if (waiting_) view_.program.stopWatching();
  release();
}

void CountdownSession::release() {
  if (quiet_) view_.quiet.stopSampling();
  if (firstRun_) view_.firstRun.stopFirstRun();  // it runs on
  counting_ = false;
  waiting_ = false;
  quiet_.reset();
  firstRun_.reset();
  updateAwake();
  view_.timers.stopTicks();
  closeNotice();
  view_.display.hideTaskbarProgress();
}

void CountdownSession::closeNotice() {
  if (!noticeOpen_) return;
  noticeOpen_ = false;
  view_.prompts.closeNotice();
  view_.prompts.flashTaskbarButton(false);
}
