#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* kindName(CommandLineErrorKind kind) {
  switch (kind) {
    case CommandLineErrorKind::UnknownSwitch:
      return "UnknownSwitch";
    case CommandLineErrorKind::MissingValue:
      return "MissingValue";
    case CommandLineErrorKind::BadValue:
      return "BadValue";
    case CommandLineErrorKind::DelayTooLong:
      return "DelayTooLong";
    case CommandLineErrorKind::ExtraWord:
      return "ExtraWord";
    case CommandLineErrorKind::Repeated:
      return "Repeated";
    case CommandLineErrorKind::Conflict:
      return "Conflict";
    case CommandLineErrorKind::WithoutIdle:
      return "WithoutIdle";
    case CommandLineErrorKind::NoMeasure:
      return "NoMeasure";
    case CommandLineErrorKind::WithoutPlan:
      return "WithoutPlan";
    case CommandLineErrorKind::WithoutAt:
      return "WithoutAt";
    case CommandLineErrorKind::NotAFullPath:
      return "NotAFullPath";
    case CommandLineErrorKind::NotRunnable:
      return "NotRunnable";
    case CommandLineErrorKind::WithoutRun:
      return "WithoutRun";
    case CommandLineErrorKind::RunWithoutStart:
      return "RunWithoutStart";
  }
  return "?";
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// One line per result, so that the table reads like the command lines themselves and a failure
// shows everything that was parsed: "at 7:05 poweroff noask", "BadValue 1: /start", "none".
std::string describe(const ParsedCommandLine& parsed) {
  if (parsed.error) {
    const CommandLineError& e = *parsed.error;
    return std::string(kindName(e.kind)) + " " + e.word + (e.other.empty() ? "" : " " + e.other);
  }
  const Commands& c = parsed.commands;
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  if (c.help) add("help");
  if (c.stop) add("stop");
  if (c.start) add("start " + std::to_string(c.start->hours) + ":" + twoDigits(c.start->minutes));
  if (c.at)
    add("at " + std::to_string(c.at->hour) + ":" + twoDigits(c.at->minute) +
        (c.at->second != 0 ? ":" + twoDigits(c.at->second) : ""));
  if (c.lateMinutes) add("late " + std::to_string(*c.lateMinutes));
  if (c.after)
    add("after " + (c.after->imageName.empty() ? "process " + std::to_string(c.after->processId)
                                               : c.after->imageName));
  if (c.action) add(std::string(powerAction(*c.action).switchName));
  if (c.ask == AskBeforeActing::Ask) add("ask");
  if (c.ask == AskBeforeActing::NoAsk) add("noask");
  if (c.idleMinutes) add("idle " + std::to_string(*c.idleMinutes));
  const auto limit = [&add](const char* name, const std::optional<QuietLimit>& value) {
    if (value) add(std::string(name) + " " + (value->on ? std::to_string(value->limit) : "off"));
  };
  limit("net", c.net);
  limit("cpu", c.cpu);
  if (c.input) add("input");
  if (c.sound) add("sound");
  limit("disk", c.disk);
  if (c.plan)
    add(c.plan->off ? "plan off"
                    : "plan " + std::to_string(c.plan->time.hour) + ":" +
                          twoDigits(c.plan->time.minute));
  if (c.days) {
    std::string days;
    for (int day = 0; day < kDaysPerWeek; ++day)
      if ((*c.days)[static_cast<std::size_t>(day)]) days += std::string(weekDayName(day));
    add("days " + days);
  }
  if (c.wake) add("wake");
  if (const std::optional<RunFirst> run = c.runFirst())
    add("run [" + run->program + "] [" + run->arguments + "] " + std::to_string(run->waitMinutes));
  return text.empty() ? "none" : text;
}

struct CommandLineCase {
  std::vector<std::string> words;
  const char* expected;
};

// The largest delay is 2147483647 s = 35791394 min 7 s = 596523 h 14 min 7 s.
const CommandLineCase kCommandLines[] = {
    {{}, "none"},

    // Every switch, both prefixes, any case.
    {{"/start", "1:30"}, "start 1:30"},
    {{"-START", "2:05"}, "start 2:05"},
    {{"/at", "7:05"}, "at 7:05"},
    {{"-At", "23:59"}, "at 23:59"},
    {{"/at", "00:00"}, "at 0:00"},
    {{"/poweroff"}, "poweroff"},
    {{"-PowerOff"}, "poweroff"},
    {{"/HIBERNATE"}, "hibernate"},
    {{"-ask"}, "ask"},
    {{"/NoAsk"}, "noask"},
    {{"-sToP"}, "stop"},
    {{"/at", "22:30", "-hibernate", "/noask"}, "at 22:30 hibernate noask"},
    {{"/ask", "/poweroff", "/start", "0:10"}, "start 0:10 poweroff ask"},
    {{"/stop", "/poweroff", "/ask"}, "stop poweroff ask"},

    // Delays: minutes carry into hours, leading zeros are plain digits, zero is a delay.
    {{"/start", "0:75"}, "start 1:15"},
    {{"/start", "90"}, "start 1:30"},
    {{"/start", "1:150"}, "start 3:30"},
    {{"/start", "0:00"}, "start 0:00"},
    {{"/start", "0"}, "start 0:00"},
    {{"/start", "007:5"}, "start 7:05"},
    {{"/start", "596523:14"}, "start 596523:14"},
    {{"/start", "35791394"}, "start 596523:14"},
    {{"/start", "596523:15"}, "DelayTooLong 596523:15 /start"},
    {{"/start", "35791395"}, "DelayTooLong 35791395 /start"},
    {{"/start", "2147483647:00"}, "DelayTooLong 2147483647:00 /start"},
    {{"/start", "2147483647:2147483647"}, "DelayTooLong 2147483647:2147483647 /start"},
    {{"/start", "2147483648:00"}, "BadValue 2147483648:00 /start"},
    {{"/start", "2147483648"}, "BadValue 2147483648 /start"},
    {{"/start", "99999999999999999999999"}, "BadValue 99999999999999999999999 /start"},

    // Values that do not match their form.
    {{"/start", "1:"}, "BadValue 1: /start"},
    {{"/start", ":30"}, "BadValue :30 /start"},
    {{"/start", "1:2:3"}, "BadValue 1:2:3 /start"},
    {{"/start", "-5"}, "BadValue -5 /start"},
    {{"/start", "+5"}, "BadValue +5 /start"},
    {{"/start", "abc"}, "BadValue abc /start"},
    {{"/start", "1,5"}, "BadValue 1,5 /start"},
    {{"/start", " 5"}, "BadValue  5 /start"},
    {{"/start", ""}, "BadValue  /start"},
    {{"/start", "/bogus"}, "BadValue /bogus /start"},  // not one of ours, so taken as the value
    // A switch's name inside a value does not make the value a switch: only "/" or "-" does.
    {{"/start", "1?"}, "BadValue 1? /start"},
    {{"/after", "xstop"}, "after xstop.exe"},
    {{"/at", "xstart"}, "BadValue xstart /at"},
    {{"/at", "24:00"}, "BadValue 24:00 /at"},
    {{"/at", "7:5"}, "BadValue 7:5 /at"},
    {{"/at", "07:60"}, "BadValue 07:60 /at"},
    {{"/at", "007:05"}, "BadValue 007:05 /at"},
    {{"/at", "7:050"}, "BadValue 7:050 /at"},
    {{"/at", "7"}, "BadValue 7 /at"},
    {{"/at", ":05"}, "BadValue :05 /at"},
    {{"/at", "-1:05"}, "BadValue -1:05 /at"},
    {{"/at", "+7:05"}, "BadValue +7:05 /at"},

    // Missing values: at the end, or a switch where the value should be.
    {{"/start"}, "MissingValue /start"},
    {{"/poweroff", "-AT"}, "MissingValue -AT"},
    {{"/start", "/poweroff"}, "MissingValue /start"},
    {{"/at", "-STOP"}, "MissingValue /at"},

    // Unknown switches; only ASCII letters fold, so a look-alike stays unknown.
    {{"/"}, "UnknownSwitch /"},
    {{"-"}, "UnknownSwitch -"},
    {{"/reboot"}, "UnknownSwitch /reboot"},
    {{"--start", "5"}, "UnknownSwitch --start"},
    {{"/start:5"}, "UnknownSwitch /start:5"},
    {{"/st\xC3\xA4rt", "5"}, "UnknownSwitch /st\xC3\xA4rt"},
    {{"-5"}, "UnknownSwitch -5"},

    // Words that belong to nothing.
    {{"hello"}, "ExtraWord hello"},
    {{"/poweroff", "10"}, "ExtraWord 10"},
    {{"/start", "10", "20"}, "ExtraWord 20"},

    // Repeated switches, reported as the second one was written.
    {{"/ask", "/ASK"}, "Repeated /ASK"},
    {{"/start", "1", "-start", "2"}, "Repeated -start"},
    {{"/stop", "/Stop"}, "Repeated /Stop"},

    // Contradicting pairs, each in both orders.
    {{"/start", "5", "/at", "10:00"}, "Conflict /start /at"},
    {{"/at", "10:00", "/start", "5"}, "Conflict /at /start"},
    {{"/poweroff", "/hibernate"}, "Conflict /poweroff /hibernate"},
    {{"-Hibernate", "-PowerOff"}, "Conflict -Hibernate -PowerOff"},
    {{"/ask", "/noask"}, "Conflict /ask /noask"},
    {{"/NoAsk", "/ask"}, "Conflict /NoAsk /ask"},
    {{"/stop", "/start", "5"}, "Conflict /stop /start"},
    {{"/start", "5", "/stop"}, "Conflict /start /stop"},
    {{"/stop", "/at", "10:00"}, "Conflict /stop /at"},
    {{"/at", "10:00", "-stop"}, "Conflict /at -stop"},

    // Which problem is reported: the first left to right; conflicts only after all words.
    {{"/ask", "/noask", "/bogus"}, "UnknownSwitch /bogus"},
    {{"/ask", "/noask", "/start"}, "MissingValue /start"},
    {{"/poweroff", "/hibernate", "extra"}, "ExtraWord extra"},
    {{"/start", "abc", "/stop", "/stop"}, "BadValue abc /start"},
    {{"/ask", "/ask", "/bogus"}, "Repeated /ask"},
    {{"/stop", "/start", "5", "/at", "10:00"}, "Conflict /stop /start"},
    {{"/at", "10:00", "/start", "5", "/stop"}, "Conflict /at /start"},
    {{"/noask", "/poweroff", "/hibernate", "/ask"}, "Conflict /poweroff /hibernate"},
    {{"/at", "10:00", "/poweroff", "/stop", "/hibernate"}, "Conflict /at /stop"},

    // Waiting for a program: by its file name (".exe" added where the name has no extension)
    // or by its process id; with /start for the delay after its end.
    {{"/after", "ffmpeg.exe"}, "after ffmpeg.exe"},
    {{"-AFTER", "HandBrakeCLI"}, "after HandBrakeCLI.exe"},
    {{"/after", "Mein Konverter.exe"}, "after Mein Konverter.exe"},
    {{"/after", "backup.cmd"}, "after backup.cmd"},
    {{"/after", "4711"}, "after process 4711"},
    {{"/after", "4294967295"}, "after process 4294967295"},
    {{"/after", "render.exe", "/start", "0:10", "/hibernate"},
     "start 0:10 after render.exe hibernate"},
    {{"/after", "4294967296"}, "BadValue 4294967296 /after"},
    {{"/after", "0"}, "BadValue 0 /after"},
    {{"/after", "C:\\Tools\\render.exe"}, "BadValue C:\\Tools\\render.exe /after"},
    {{"/after", "bin/render.exe"}, "BadValue bin/render.exe /after"},
    {{"/after", "*.exe"}, "BadValue *.exe /after"},
    {{"/after", ""}, "BadValue  /after"},
    {{"/after", ".exe"}, "BadValue .exe /after"},
    {{"/after"}, "MissingValue /after"},
    {{"/after", "/stop"}, "MissingValue /after"},
    {{"/after", "a.exe", "/at", "22:00"}, "Conflict /after /at"},
    {{"/stop", "/after", "a.exe"}, "Conflict /stop /after"},
    {{"/after", "a.exe", "/after", "b.exe"}, "Repeated /after"},

    // Waiting for a quiet PC: the period, the thresholds for this wait or "off", input.
    {{"/idle", "10"}, "idle 10"},
    {{"/IDLE", "1", "/net", "200", "/cpu", "OFF", "/start", "0:05", "/noask"},
     "start 0:05 noask idle 1 net 200 cpu off"},
    {{"/idle", "1440", "-Net", "off", "/cpu", "100", "/input"}, "idle 1440 net off cpu 100 input"},
    {{"/idle", "5", "/net", "off", "/cpu", "off", "/input"}, "idle 5 net off cpu off input"},
    {{"/idle", "5", "/cpu", "1", "/net", "10000000"}, "idle 5 net 10000000 cpu 1"},
    {{"/idle", "0"}, "BadValue 0 /idle"},
    {{"/idle", "1441"}, "BadValue 1441 /idle"},
    {{"/idle", "1:30"}, "BadValue 1:30 /idle"},
    {{"/idle", "5", "/net", "0"}, "BadValue 0 /net"},
    {{"/idle", "5", "/net", "10000001"}, "BadValue 10000001 /net"},
    {{"/idle", "5", "/net", "aus"}, "BadValue aus /net"},
    {{"/idle", "5", "/cpu", "101"}, "BadValue 101 /cpu"},
    {{"/idle", "5", "/cpu", "10%"}, "BadValue 10% /cpu"},
    {{"/idle"}, "MissingValue /idle"},
    {{"/idle", "5", "/net", "/cpu", "5"}, "MissingValue /net"},
    {{"/idle", "5", "/cpu"}, "MissingValue /cpu"},
    {{"/idle", "5", "/input", "/input"}, "Repeated /input"},
    {{"/idle", "5", "/at", "22:00"}, "Conflict /idle /at"},
    {{"/after", "a.exe", "/idle", "5"}, "Conflict /after /idle"},
    {{"/stop", "/idle", "5"}, "Conflict /stop /idle"},
    {{"/net", "200"}, "WithoutIdle /net"},
    {{"/start", "5", "/cpu", "off"}, "WithoutIdle /cpu"},
    {{"-Input"}, "WithoutIdle -Input"},
    {{"/idle", "5", "/net", "off", "/cpu", "off"}, "NoMeasure /net /cpu"},
    {{"/idle", "5", "/cpu", "Off", "-NET", "off"}, "NoMeasure -NET /cpu"},
    // The sound and the disks: /sound alone, /disk with MB/s or "off".
    {{"/idle", "5", "/sound"}, "idle 5 sound"},
    {{"/idle", "5", "/SOUND", "-Disk", "20"}, "idle 5 sound disk 20"},
    {{"/idle", "5", "/disk", "1"}, "idle 5 disk 1"},
    {{"/idle", "5", "/disk", "100000"}, "idle 5 disk 100000"},
    {{"/idle", "5", "/disk", "OFF"}, "idle 5 disk off"},
    {{"/idle", "5", "/disk", "0"}, "BadValue 0 /disk"},
    {{"/idle", "5", "/disk", "100001"}, "BadValue 100001 /disk"},
    {{"/idle", "5", "/disk", "5MB"}, "BadValue 5MB /disk"},
    {{"/idle", "5", "/disk"}, "MissingValue /disk"},
    {{"/idle", "5", "/disk", "/sound"}, "MissingValue /disk"},
    {{"/idle", "5", "/sound", "5"}, "ExtraWord 5"},
    {{"/idle", "5", "/sound", "/sound"}, "Repeated /sound"},
    {{"/sound"}, "WithoutIdle /sound"},
    {{"/disk", "5", "/start", "0:10"}, "WithoutIdle /disk"},
    {{"/idle", "5", "/net", "off", "/cpu", "off", "/sound"}, "idle 5 net off cpu off sound"},
    {{"/idle", "5", "/net", "off", "/cpu", "off", "/disk", "5"}, "idle 5 net off cpu off disk 5"},
    {{"/idle", "5", "/net", "off", "/cpu", "off", "/disk", "off"}, "NoMeasure /net /cpu"},

    // A plan in the Task Scheduler: its time, its days, what goes with it, and what does not.
    {{"/plan", "23:00"}, "plan 23:00"},
    {{"/PLAN", "0:02", "/days", "Mo-Fr", "/poweroff", "/noask", "/wake"},
     "poweroff noask plan 0:02 days MoDiMiDoFr wake"},
    {{"/plan", "22:30", "/days", "sa,SO", "/hibernate", "/ask"},
     "hibernate ask plan 22:30 days SaSo"},
    {{"/plan", "7:15", "-Days", "Fr-Mo,Mi"}, "plan 7:15 days MoMiFrSaSo"},
    {{"/plan", "off"}, "plan off"},
    {{"/plan", "OFF"}, "plan off"},
    {{"/plan", "24:00"}, "BadValue 24:00 /plan"},
    {{"/plan", "23"}, "BadValue 23 /plan"},
    {{"/plan", "23:00", "/days", "Mo-Fx"}, "BadValue Mo-Fx /days"},
    {{"/plan", "23:00", "/days", "Mo,"}, "BadValue Mo, /days"},
    {{"/plan", "23:00", "/days", "Montag"}, "BadValue Montag /days"},
    {{"/plan"}, "MissingValue /plan"},
    {{"/plan", "23:00", "/days"}, "MissingValue /days"},
    {{"/plan", "23:00", "/days", "/wake"}, "MissingValue /days"},
    {{"/days", "Mo-Fr"}, "WithoutPlan /days"},
    {{"/wake", "/poweroff"}, "WithoutPlan /wake"},
    {{"/plan", "off", "/wake"}, "WithoutPlan /wake"},
    {{"/plan", "off", "/days", "Mo"}, "WithoutPlan /days"},
    {{"/plan", "off", "/hibernate"}, "WithoutPlan /hibernate"},
    {{"/noask", "/plan", "off"}, "WithoutPlan /noask"},
    {{"/plan", "23:00", "/start", "0:05"}, "Conflict /plan /start"},
    {{"/at", "22:00", "/plan", "23:00"}, "Conflict /at /plan"},
    {{"/plan", "23:00", "/after", "a.exe"}, "Conflict /plan /after"},
    {{"/plan", "23:00", "/idle", "5"}, "Conflict /plan /idle"},
    {{"/stop", "/plan", "off"}, "Conflict /stop /plan"},
    {{"/plan", "23:00", "/plan", "off"}, "Repeated /plan"},

    // How late a clock time may come: with /at only, 0 to 720 minutes.
    {{"/at", "23:00", "/late", "60"}, "at 23:00 late 60"},
    {{"-LATE", "0", "/at", "6:30", "/noask"}, "at 6:30 late 0 noask"},
    {{"/at", "23:00", "/late", "720"}, "at 23:00 late 720"},
    {{"/at", "23:00", "/late", "721"}, "BadValue 721 /late"},
    {{"/at", "23:00", "/late", "-5"}, "BadValue -5 /late"},
    {{"/at", "23:00", "/late", "1:00"}, "BadValue 1:00 /late"},
    {{"/at", "23:00", "/late"}, "MissingValue /late"},
    {{"/at", "23:00", "/late", "/poweroff"}, "MissingValue /late"},
    {{"/late", "60"}, "WithoutAt /late"},
    {{"/start", "0:10", "/late", "60"}, "WithoutAt /late"},
    {{"/plan", "23:00", "/late", "60"}, "WithoutAt /late"},
    {{"/at", "23:00", "/late", "60", "/late", "5"}, "Repeated /late"},

    // A program run first: a full path to a program or script, its arguments as one word, the
    // wait; with a countdown that is started here, or a plan.
    {{"/start", "0", "/run", "C:\\Skripte\\backup.cmd"},
     "start 0:00 run [C:\\Skripte\\backup.cmd] [] 5"},
    {{"/RUN", "\\\\nas\\daten\\vm stop.ps1", "-RunArgs", "-Name \"VM 1\" 50% & ^", "/runwait",
      "120", "/at", "23:00"},
     "at 23:00 run [\\\\nas\\daten\\vm stop.ps1] [-Name \"VM 1\" 50% & ^] 120"},
    {{"/after", "render.exe", "/run", "D:\\x.EXE", "/runwait", "1"},
     "after render.exe run [D:\\x.EXE] [] 1"},
    {{"/idle", "5", "/run", "C:\\a.bat", "/runargs", ""}, "idle 5 run [C:\\a.bat] [] 5"},
    {{"/plan", "23:00", "/run", "C:\\a.com"}, "plan 23:00 run [C:\\a.com] [] 5"},
    {{"/start", "5", "/run", "backup.cmd"}, "NotAFullPath backup.cmd /run"},
    {{"/start", "5", "/run", "C:backup.cmd"}, "NotAFullPath C:backup.cmd /run"},
    {{"/start", "5", "/run", "\\\\?\\C:\\backup.cmd"}, "NotAFullPath \\\\?\\C:\\backup.cmd /run"},
    {{"/start", "5", "/run", "\\\\server\\backup.cmd"}, "NotAFullPath \\\\server\\backup.cmd /run"},
    {{"/start", "5", "/run", "C:\\Notizen.txt"}, "NotRunnable C:\\Notizen.txt /run"},
    {{"/start", "5", "/run", "C:\\Skripte\\.cmd"}, "NotRunnable C:\\Skripte\\.cmd /run"},
    {{"/start", "5", "/run", "C:\\a.cmd", "/runwait", "0"}, "BadValue 0 /runwait"},
    {{"/start", "5", "/run", "C:\\a.cmd", "/runwait", "121"}, "BadValue 121 /runwait"},
    {{"/start", "5", "/run", "C:\\a.cmd", "/runargs", "a\nb"}, "BadValue a\nb /runargs"},
    {{"/start", "5", "/run"}, "MissingValue /run"},
    {{"/start", "5", "/run", "C:\\a.cmd", "/runargs", "/stop"}, "MissingValue /runargs"},
    {{"/run", "C:\\a.cmd"}, "RunWithoutStart /run"},
    {{"/run", "C:\\a.cmd", "/poweroff", "/noask"}, "RunWithoutStart /run"},
    {{"/start", "5", "/runargs", "x"}, "WithoutRun /runargs"},
    {{"/start", "5", "-RunWait", "10"}, "WithoutRun -RunWait"},
    {{"/plan", "off", "/run", "C:\\a.cmd"}, "WithoutPlan /run"},
    {{"/start", "5", "/run", "C:\\a.cmd", "/run", "C:\\b.cmd"}, "Repeated /run"},

    // Help wins over everything, errors included.
    {{"/?"}, "help"},
    {{"-?"}, "help"},
    {{"/start", "/?"}, "help"},
    {{"/bogus", "/?", "/poweroff"}, "help"},
    {{"/ask", "/noask", "-?"}, "help"},
    {{"/start", "1:30", "/?"}, "help"},
};

TEST(CommandLine, ParsesEachCommandLineOrReportsItsFirstProblem) {
  for (const CommandLineCase& c : kCommandLines) {
    std::string line;
    for (const std::string& word : c.words) line += "[" + word + "]";
    const ParsedCommandLine parsed = parseCommandLine(c.words);
    EXPECT_EQ(describe(parsed), c.expected) << line;
    // Nothing of a faulty command line may be acted on, and "no words" must be recognisable.
    const bool expectCommands = !parsed.error && !c.words.empty();
    EXPECT_EQ(parsed.commands.any(), expectCommands) << line;
  }
}

// Waits in seconds become whole minutes, rounded up so that nothing comes early, within 32 bits;
// minutes become hours and minutes, never negative.
TEST(CommandLine, WaitsBecomeMinutesAndDelays) {
  const struct {
    std::int64_t seconds;
    std::int32_t minutes;
  } rounded[] = {{0, 0}, {-5, 0}, {1, 1}, {60, 1}, {61, 2}, {INT64_MAX, INT32_MAX}};
  for (const auto& c : rounded) EXPECT_EQ(minutesRoundedUp(c.seconds), c.minutes) << c.seconds;
  const struct {
    std::int32_t minutes;
    std::int32_t hours, remainder;
  } delays[] = {{0, 0, 0}, {-1, 0, 0}, {59, 0, 59}, {60, 1, 0}, {75, 1, 15}};
  for (const auto& c : delays) {
    const Delay delay = delayFromMinutes(c.minutes);
    EXPECT_EQ(delay.hours, c.hours) << c.minutes;
    EXPECT_EQ(delay.minutes, c.remainder) << c.minutes;
  }
}

}  // namespace

namespace {

// /after takes a plain file name as Windows allows it: no drive, no dot or blank at either end
// (Windows drops them, so the name would never match), at most 255 characters.
TEST(CommandLine, AfterTakesOnlyAFileNameWindowsCouldHave) {
  const std::string longest = std::string(251, 'a') + ".exe";  // 255 characters
  const struct {
    std::string value;
    const char* expected;
  } cases[] = {
      {"C:render.exe", "BadValue C:render.exe /after"},
      {"render.", "BadValue render. /after"},
      {" render.exe", "BadValue  render.exe /after"},
      {"render.exe ", "BadValue render.exe  /after"},
      {longest, nullptr},
      {"b" + longest, nullptr},
  };
  for (const auto& c : cases) {
    const std::string expected =
        c.expected ? c.expected
                   : (c.value.size() == 255 ? "after " + c.value : "BadValue " + c.value + " /after");
    EXPECT_EQ(describe(parseCommandLine({"/after", c.value})), expected) << c.value.size();
  }
}

}  // namespace
