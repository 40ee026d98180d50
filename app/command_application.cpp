#include "app/command_application.h"

#include "common/program_error.h"
#include "common/texts.h"

void applyCommands(const Commands& commands, CountdownSession& session, CountdownFields& fields,
                   const LocalClock& clock) {
  if (commands.action) {
    if (!fields.actionOffered(*commands.action))
      throw ProgramError(text(powerAction(*commands.action).unavailable));
    fields.chooseAction(*commands.action);
  }
  if (commands.ask != AskBeforeActing::Unchanged)
    fields.setMitAbfrage(commands.ask == AskBeforeActing::Ask);
  if (commands.stop && session.counting()) session.stop();

  std::optional<Delay> delay = commands.start;
  if (commands.at) delay = clock.delayUntil(*commands.at);
  if (!delay) return;
  // A running countdown stops first, as a click on Stop would stop it.
  if (session.counting()) session.stop();
  fields.setStunde(delay->hours);
  fields.setMinute(delay->minutes);
  session.start();
}
