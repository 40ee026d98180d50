#pragma once
// How a program to run first is started: the one place that turns the stored path and arguments
// into what CreateProcessW is given. A program (.exe, .com) is started itself; a script runs as
// Windows runs it, a .cmd or .bat through cmd.exe /c and a .ps1 through PowerShell with -File,
// both taken from the system's own folder by their full paths, never looked for on PATH or in
// the working folder.
//
// cmd.exe reads the line after /c as a command line of its own, in which % expands variables
// and & | < > ( ) ^ outside quotes join, redirect or escape commands. The line is built so that
// nothing in the path or the arguments can be read so: the arguments reach the script as the user
// typed them (its %* is their text, its %1 ... the words cmd makes of it, quotes kept), and never
// run anything else. See launch_line.cpp for how.
#include <string>
#include <string_view>

#include "run_first/run_first.h"

// What CreateProcessW is given (UTF-8 here): the file it starts, the whole command line, and the
// working folder (the one the program or script lies in).
struct LaunchLine {
  std::string application;
  std::string commandLine;
  std::string folder;

  bool operator==(const LaunchLine& other) const {
    return application == other.application && commandLine == other.commandLine &&
           folder == other.folder;
  }
};

// The longest command lines: cmd.exe takes 8191 characters (Microsoft's documentation of the
// command prompt), CreateProcessW 32767 with its closing zero.
inline constexpr std::size_t kMaxCmdLineLength = 8191;
inline constexpr std::size_t kMaxCreateProcessLineLength = 32766;

// systemFolder: the system's folder of its own programs, without a closing backslash
// ("C:\Windows\System32"; for a 32-bit program on 64-bit Windows the native one,
// "C:\Windows\Sysnative", so that a script runs as Windows itself runs it). Throws ProgramError
// with a sentence for the report where the run cannot be started so: a path that is not full or
// not a program or script, arguments with a line break (which would end cmd.exe's line), or a
// line longer than the program that takes it.
LaunchLine launchLine(const RunFirst& run, std::string_view systemFolder);

// The text as cmd.exe must read it after /c to see exactly that text, with nothing in it that
// expands, joins, redirects or escapes: % can form no variable, and & | < > ( ) ^ outside the
// text's own quotes are escaped with ^. Quotes are kept as they are, and they decide, as for
// cmd.exe, what lies inside quotes.
std::string cmdLiteral(std::string_view text);
