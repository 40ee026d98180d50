#pragma once
// The program's switches, read from the words of its command line, and the rounding that turns
// a wait in seconds into a delay. (When "/at HH:MM" comes is command_line/local_clock_time.h.)
// Errors come back as kinds plus the words involved; the Windows layer turns them into texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "countdown/power_actions.h"
#include "program_wait/program_wait.h"
#include "command_line/week_days.h"
#include "countdown/clock_time.h"
#include "run_first/run_first.h"

// Hours and minutes of a delay; minutes are 0..59.
struct Delay {
  std::int32_t hours;
  std::int32_t minutes;
};

enum class AskBeforeActing { Unchanged, Ask, NoAsk };

// A threshold of the wait for quiet: "/net 200" or "/net off".
struct QuietLimit {
  bool on;
  std::int32_t limit;  // meaningful only when on
};

// "/plan HH:MM" or "/plan off".
struct PlanSwitch {
  bool off;
  ClockTime time;  // meaningful only when not off
};

// "/late": at most this many minutes.
constexpr std::int32_t kMaxLateMinutes = 720;

struct Commands {
  bool help = false;
  bool stop = false;
  std::optional<Delay> start;  // minutes carried into hours: "0:75" and "75" give 1 h 15 min
  std::optional<ClockTime> at;
  // With /at: a time that has passed by at most that many minutes counts down one minute, one
  // that has passed by more starts nothing (a plan's start that comes late); without it, a time
  // that has passed means tomorrow.
  std::optional<std::int32_t> lateMinutes;
  // Start when this program has ended (with the delay of /start, else the fields' delay).
  std::optional<ProgramTarget> after;
  // The switch of a power action, as the actions' table names it.
  std::optional<PowerActionId> action;
  AskBeforeActing ask = AskBeforeActing::Unchanged;
  // Start when the PC has been quiet for that many minutes (with the delay of /start, else the
  // fields'); the thresholds as stored, where /net, /cpu, /input, /sound and /disk do not set
  // them.
  std::optional<std::int32_t> idleMinutes;
  std::optional<QuietLimit> net;  // KB/s
  std::optional<QuietLimit> cpu;  // percent
  bool input = false;
  bool sound = false;
  std::optional<QuietLimit> disk;  // MB/s
  // Registers (or replaces) the plan in the Task Scheduler, with /days (every day without it),
  // the action, the question and /wake; "/plan off" removes it. Opens no window.
  std::optional<PlanSwitch> plan;
  std::optional<WeekDays> days;
  bool wake = false;
  // "/run PATH" runs that program or script first when the time of the countdown started here
  // (or the plan's) is up, in place of the one its user keeps, with "/runargs TEXT" and
  // "/runwait MIN".
  std::optional<std::string> runProgram;
  std::optional<std::string> runArguments;
  std::optional<std::int32_t> runWaitMinutes;

  // False when the command line asked for nothing, i.e. the program was started without words.
  bool any() const;
  // What "/run" names, with its arguments and wait (none and kDefaultRunFirstMinutes without
  // them); nothing without "/run".
  std::optional<RunFirst> runFirst() const;
};

enum class CommandLineErrorKind {
  UnknownSwitch,  // word: the switch ("/" or "-" alone too)
  MissingValue,   // word: the switch; no word followed, or the next word is a known switch
  BadValue,       // word: the value; other: its switch
  DelayTooLong,   // word: the value; other: its switch
  ExtraWord,      // word: a word that is neither a switch nor a switch's value
  Repeated,       // word: the second occurrence as written
  Conflict,       // word: the earlier switch; other: the later one that contradicts it
  WithoutIdle,    // word: a threshold switch given without /idle
  // word: /net; other: /cpu; both off, and no /input, /sound or "/disk MB": nothing to wait for
  NoMeasure,
  WithoutPlan,  // word: /days, /wake, an action or a question switch without "/plan HH:MM"
  WithoutAt,    // word: /late without /at
  NotAFullPath,     // word: the value of /run, which is no full path
  NotRunnable,      // word: the value of /run, which is no program or script
  WithoutRun,       // word: /runargs or /runwait without /run
  RunWithoutStart,  // word: /run without /start, /at, /after, /idle or "/plan HH:MM"
};

struct CommandLineError {
  CommandLineErrorKind kind;
  std::string word;
  std::string other;
};

// On error, commands stay empty: nothing of a faulty command line is acted on.
struct ParsedCommandLine {
  Commands commands;
  std::optional<CommandLineError> error;
};

// Switches begin with "/" or "-" and are matched without regard to case; a value is the next
// word. "/?" anywhere asks for help alone and suppresses every error. Otherwise the first
// problem met left to right is reported; contradicting switches only once all words are read,
// the first switch that contradicts an earlier one against the earliest such one.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& words);

// Whole minutes for a wait of that many seconds, rounded up, so that the action never comes
// early and at most 59 s late; 0 for seconds <= 0.
std::int32_t minutesRoundedUp(std::int64_t seconds);

// Hours and minutes (0..59) for a number of whole minutes; a negative number counts as 0.
Delay delayFromMinutes(std::int32_t minutes);
