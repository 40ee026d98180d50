#include "command_line/command_application.h"

#include "common/program_error.h"
#include "common/texts.h"

namespace {

void setDelay(CountdownFields& fields, Delay delay) {
  fields.setStunde(delay.hours);
  fields.setMinute(delay.minutes);
}

// The stored thresholds, with the period of /idle and what /net, /cpu, /input, /sound and /disk
// set for this wait.
QuietSettings quietSettingsFor(const Commands& commands, QuietSettings settings) {
  settings.minutes = *commands.idleMinutes;
  if (commands.net) {
    settings.networkOn = commands.net->on;
    if (commands.net->on) settings.networkKBps = commands.net->limit;
  }
  if (commands.cpu) {
    settings.cpuOn = commands.cpu->on;
    if (commands.cpu->on) settings.cpuPercent = commands.cpu->limit;
  }
  if (commands.input) settings.inputOn = true;
  if (commands.sound) settings.soundOn = true;
  if (commands.disk) {
    settings.diskOn = commands.disk->on;
    if (commands.disk->on) settings.diskMBps = commands.disk->limit;
  }
  return settings;
}

// "/run" goes with the countdown or wait that the command has just started.
void runFirstFor(const Commands& commands, CountdownSession& session) {
  if (const std::optional<RunFirst> run = commands.runFirst()) session.runFirstForCommand(*run);
}

}  // namespace

void applyCommands(const Commands& commands, CountdownSession& session, CountdownFields& fields,
                   const LocalClock& clock) {
  // A start at a clock time that may come late (a plan's): one minute when it is late, nothing
  // at all when it is too late, and the notice whatever the delay.
  std::optional<Delay> lateDelay;
  if (commands.at && commands.lateMinutes) {
    const ClockTimeStart due = clock.startAt(*commands.at);
    if (due.passed && due.minutesLate > *commands.lateMinutes) {
      session.missedClockTime(*commands.at);
      return;
    }
    lateDelay = due.passed ? Delay{0, 1} : delayFromMinutes(minutesRoundedUp(due.secondsUntil));
  }
  if (commands.action) {
    if (!fields.actionOffered(*commands.action))
      throw ProgramError(text(powerAction(*commands.action).unavailable));
    fields.chooseAction(*commands.action);
  }
  if (commands.ask != AskBeforeActing::Unchanged)
    fields.setMitAbfrage(commands.ask == AskBeforeActing::Ask);
  // A /stop also answers an open expiry question: its Yes then does nothing.
  if (commands.stop && (session.active() || session.asking())) session.stop();

  std::optional<Delay> delay = commands.start;
  if (commands.at) delay = lateDelay ? *lateDelay : clock.delayUntil(*commands.at);
  if (commands.idleMinutes) {
    // As with /after: the wait replaces what runs once it can start, and the delay after it is
    // /start's or the fields' as they stand when the PC has gone quiet.
    session.waitForQuiet(quietSettingsFor(commands, fields.quietSettings()));
    if (delay) setDelay(fields, *delay);
    runFirstFor(commands, session);
    return;
  }
  if (commands.after) {
    // The wait replaces a running countdown or wait once the program is watched; the delay
    // after its end is /start's, or the fields' as they stand when it ends.
    session.waitFor(*commands.after);
    if (delay) setDelay(fields, *delay);
    runFirstFor(commands, session);
    return;
  }
  if (!delay) return;
  // A running countdown or wait stops first, as a click on Stop would stop it.
  if (session.active()) session.stop();
  setDelay(fields, *delay);
  if (lateDelay)
    session.startUnattended();
  else
    session.start();
  runFirstFor(commands, session);
}
