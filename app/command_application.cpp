#include "app/command_application.h"

#include "common/program_error.h"
#include "common/texts.h"

namespace {

void setDelay(CountdownFields& fields, Delay delay) {
  fields.setStunde(delay.hours);
  fields.setMinute(delay.minutes);
}

}  // namespace

void applyCommands(const Commands& commands, CountdownSession& session, CountdownFields& fields,
                   const LocalClock& clock) {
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
  if (commands.at) delay = clock.delayUntil(*commands.at);
  if (commands.after) {
    // The wait replaces a running countdown or wait once the program is watched; the delay
    // after its end is /start's, or the fields' as they stand when it ends.
    session.waitFor(*commands.after);
    if (delay) setDelay(fields, *delay);
    return;
  }
  if (!delay) return;
  // A running countdown or wait stops first, as a click on Stop would stop it.
  if (session.active()) session.stop();
  setDelay(fields, *delay);
  session.start();
}
