#pragma once
// The program's command line on Windows: its words, the texts that explain a command line that
// cannot be understood, and the delay until a clock time on the local clock.
#include <windows.h>

#include <string>
#include <vector>

#include "app/command_line.h"

// The words after the program's name, as the system splits them (quotes group words), in
// UTF-8. Throws TextConversionError for words that are not valid Unicode.
std::vector<std::string> processCommandLineWords();

// What is wrong with a command line, as a whole sentence of the string table. (How to use the
// command line is the text IDS_USAGE.)
std::string commandLineErrorText(const CommandLineError& error);

// The delay from now until the local clock next shows target, in whole minutes rounded up, so
// that the action never comes early and at most 59 s late. Measured in real time, so that a
// change to or from daylight saving time in between does not move the action.
Delay delayUntilClockTime(ClockTime target);
