#pragma once
// Switches of the command line (the program's own or handed over by another copy) applied as
// if the user had set them: the options first, then Stop, then the delay and Start, or the
// wait for a program to end.
#include "command_line/command_line.h"
#include "countdown/countdown_session.h"
#include "command_line/local_clock_time.h"

// The local clock, as "/at" needs it.
class LocalClock {
 public:
  virtual ~LocalClock() = default;
  // The delay from now until the local clock next shows target, in whole minutes, never early.
  virtual Delay delayUntil(ClockTime target) const = 0;
  // Whether target has passed and by how much, or how long until it comes ("/late").
  virtual ClockTimeStart startAt(ClockTime target) const = 0;
};

// "/at" with "/late" for a time that has passed by at most that many minutes counts down one
// minute, and a start at a clock time with "/late" always gets the notice before an unasked
// action (nobody started it by hand); a time that has passed by more changes nothing but the
// status line, which names the time missed. Throws ProgramError (the action's refusal text) for
// a power action the window does not offer, before anything else is changed; a program that cannot
// be watched passes the view's error, after the options were set; so does a wait for quiet that
// cannot start.
void applyCommands(const Commands& commands, CountdownSession& session, CountdownFields& fields,
                   const LocalClock& clock);
