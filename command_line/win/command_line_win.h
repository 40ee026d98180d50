#pragma once
// The program's command line on Windows: its words, the texts that explain a command line that
// cannot be understood, and the delay until a clock time on the system's local clock.
#include <windows.h>

#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/local_clock_time.h"

// The words after the program's name, as the system splits them (quotes group words), in
// UTF-8. Throws TextConversionError for words that are not valid Unicode.
std::vector<std::string> processCommandLineWords();

// What is wrong with a command line, as a whole sentence of the string table. (How to use the
// command line is the text IDS_USAGE.)
std::string commandLineErrorText(const CommandLineError& error);

// The system's local clock for secondsUntilClockShows, with the time zone's rules as they are
// when it is made: what the clock shows at a UTC instant, both counted in seconds since
// 1 Jan 1601 (the system's FILETIME count). Throws WinError when the system cannot tell.
LocalTimeAt systemLocalTimeAt();

// The delay from now until the local clock next shows target (secondsUntilClockShows: the
// repeated and the skipped hour of the daylight saving changes included), in whole minutes
// rounded up, so that the action never comes early and at most 59 s late. Measured in real
// time, so that a change of the clock in between does not move the action. Throws WinError when
// the system cannot tell the local time.
Delay delayUntilClockTime(ClockTime target);

// Whether target has passed and by how much, or how long until it comes, on the system's local
// clock (clockTimeStart), measured in real time as delayUntilClockTime is. Throws WinError when
// the system cannot tell the local time.
ClockTimeStart clockTimeStartNow(ClockTime target);
