// Which program a window or a file name means: shells, console hosts and terminals and what runs
// in them, a Store app inside its frame or suspended, ids that passed to a later process, and
// sessions that cannot be read.
#include "program_wait/program_wait.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kOwn = 900;
constexpr std::uint32_t kSession = 1;

ProcessEntry process(std::uint32_t id, std::uint32_t parent, std::uint64_t createdAt,
                     std::string name, std::optional<std::uint32_t> session = kSession) {
  return ProcessEntry{id, parent, createdAt, std::move(name), session};
}

// What a desktop with a few programs looks like: a command prompt running a conversion, an idle
// PowerShell window, a Store app in its frame, and the timer itself started from the command
// prompt.
const ProcessTable kDesktop = {
    process(4, 0, 1, "System"),
    process(100, 50, 1000, "explorer.exe"),
    process(200, 100, 2000, "cmd.exe"),
    process(204, 200, 2001, "conhost.exe"),
    process(208, 200, 2100, "ffmpeg.exe"),
    process(212, 208, 2200, "ffprobe.exe"),  // started by the conversion, not by the user
    process(kOwn, 200, 2300, "ShutdownTimer.exe"),
    process(400, 100, 4000, "powershell.exe"),
    process(404, 400, 4001, "conhost.exe"),
    process(408, 400, 4100, ""),  // a name that could not be read: no program to offer
    process(500, 600, 900, "ApplicationFrameHost.exe"),
    process(504, 600, 5000, "CalculatorApp.exe"),
    process(508, 600, 5100, "PhotosApp.exe"),
    // An old process whose parent's id has since passed to the command prompt below: not a
    // program running in it.
    process(700, 800, 500, "backup.exe"),
    process(800, 100, 8000, "cmd.exe"),
    process(808, 800, 8001, "conhost.exe"),
    process(1000, 100, 10000, "notepad.exe"),
    process(1100, 100, 0, "cmd.exe"),  // creation times not readable: the parent id counts
    process(1104, 1100, 0, "robocopy.exe"),
    process(1110, 100, 11000, "cmd.exe"),
    process(1114, 1110, 11001, "conhost.exe"),
    process(1118, 1110, 0, "xcopy.exe"),  // its creation time not readable, its shell's is
    process(1120, 100, 12000, "pwsh.exe"),
    process(1124, 1120, 12001, "conhost.exe"),
    process(1128, 1120, 12000, "node.exe"),  // created in the same clock tick as its shell
    process(1130, 100, 13000, ""),
};

// Windows 11 22H2 and later, the terminal chosen by "Let Windows decide": a PowerShell opened from
// Start and a command prompt from Run (in which a PowerShell was typed, idle) are handed over to
// the terminal. Each stays Explorer's child with its inbox console host (headless now) as its own
// child, while the terminal and one OpenConsole.exe per console run under a service host, and
// both terminal windows are one process. Beside them a classic console window (a console no
// terminal took), a service's script in session 0, and another user's shell, whose session
// cannot be read.
const ProcessTable kHandedOver = {
    process(4, 0, 1, "System"),
    process(600, 500, 100, "services.exe", 0),
    process(640, 600, 200, "svchost.exe", 0),
    process(100, 50, 1000, "explorer.exe"),
    process(1200, 100, 12000, "pwsh.exe"),
    process(1204, 1200, 12001, "conhost.exe"),
    process(1208, 1200, 12500, "ffmpeg.exe"),
    process(1212, 1208, 12600, "ffprobe.exe"),
    process(1300, 100, 13000, "cmd.exe"),
    process(1304, 1300, 13001, "conhost.exe"),
    process(1308, 1300, 13100, "pwsh.exe"),  // typed into the command prompt: its console
    process(1400, 640, 12002, "OpenConsole.exe"),
    process(1404, 640, 13002, "OpenConsole.exe"),
    process(1500, 640, 12003, "WindowsTerminal.exe"),
    process(1600, 100, 16000, "cmd.exe"),
    process(1604, 1600, 16001, "conhost.exe"),
    process(1700, 600, 17000, "cmd.exe", 0),
    process(1704, 1700, 17001, "conhost.exe", 0),
    process(1708, 1700, 17100, "backup.exe", 0),
    process(1800, 1790, 18000, "pwsh.exe", std::nullopt),
    process(1804, 1800, 18001, "conhost.exe", std::nullopt),
};

// The terminal started from Start, with three tabs, each an OpenConsole.exe beside the tab's
// program: PowerShell running a script, an idle command prompt, and ssh run by a profile
// without a shell.
const ProcessTable kFromTerminal = {
    process(100, 50, 1000, "explorer.exe"),     process(300, 100, 3000, "WindowsTerminal.exe"),
    process(304, 300, 3001, "OpenConsole.exe"), process(308, 300, 3002, "pwsh.exe"),
    process(312, 308, 3100, "python.exe"),      process(320, 300, 4001, "OpenConsole.exe"),
    process(324, 300, 4002, "cmd.exe"),         process(330, 300, 5001, "OpenConsole.exe"),
    process(334, 300, 5002, "ssh.exe"),
};

// Hosts with nothing in them: a terminal showing only its settings, and a console host's window.
const ProcessTable kNothingInside = {
    process(100, 50, 1000, "explorer.exe"),
    process(300, 100, 3000, "WindowsTerminal.exe"),
    process(304, 300, 3001, "OpenConsole.exe"),
    process(400, 100, 4000, "conhost.exe"),
};

// Shells inside shells, each in a classic console window: a PowerShell typed into a command
// prompt, running a script; a terminal started from a command prompt ("wt"), showing an idle
// PowerShell; and a build that scripts run through "cmd /c" calls five shells deep.
const ProcessTable kNested = {
    process(100, 50, 1000, "explorer.exe"),
    process(200, 100, 2000, "cmd.exe"),
    process(204, 200, 2001, "conhost.exe"),
    process(208, 200, 2100, "powershell.exe"),
    process(212, 208, 2200, "python.exe"),
    process(300, 100, 3000, "cmd.exe"),
    process(304, 300, 3001, "conhost.exe"),
    process(308, 300, 3100, "WindowsTerminal.exe"),
    process(312, 308, 3101, "OpenConsole.exe"),
    process(316, 308, 3102, "pwsh.exe"),
    process(400, 100, 4000, "cmd.exe"),
    process(404, 400, 4001, "conhost.exe"),
    process(408, 400, 4100, "cmd.exe"),
    process(412, 408, 4200, "cmd.exe"),
    process(416, 412, 4300, "cmd.exe"),
    process(420, 416, 4400, "cmd.exe"),
    process(424, 420, 4500, "msbuild.exe"),
};

// Console hosts that show a window of their own, each with a program they run without a shell.
const ProcessTable kHostsOwnWindows = {
    process(100, 50, 1000, "explorer.exe"),
    process(500, 100, 5000, "OpenConsole.exe"),
    process(504, 500, 5001, "ssh.exe"),
    process(600, 100, 6000, "conhost.exe"),
    process(604, 600, 6001, "ping.exe"),
};

// Ids reused in a loop among processes whose creation times cannot be read: each of two shells,
// and each of two console hosts, names the other as its parent.
const ProcessTable kParentLoops = {
    process(100, 50, 1000, "explorer.exe"),
    process(700, 710, 0, "cmd.exe"),
    process(710, 700, 0, "cmd.exe"),
    process(720, 710, 0, "robocopy.exe"),
    process(800, 810, 0, "OpenConsole.exe"),
    process(810, 800, 0, "OpenConsole.exe"),
    process(820, 810, 0, "ssh.exe"),
};

ProcessTable withSession(ProcessTable processes, std::uint32_t id,
                         std::optional<std::uint32_t> session) {
  for (ProcessEntry& entry : processes)
    if (entry.processId == id) entry.session = session;
  return processes;
}

// The terminal's own session cannot be read (it was started as administrator, and the system
// does not list its session).
const ProcessTable kHandedOverTerminalSessionUnknown =
    withSession(kHandedOver, 1500, std::nullopt);

struct EntryCase {
  const char* name;
  std::vector<ProgramWindow> windows;
  std::vector<std::string> expected;  // "process id: entry text"
  const ProcessTable* processes = &kDesktop;
  std::vector<TopLevelCoreWindow> coreWindows = {};
};

TEST(ProgramMenuEntries, EachWindowOffersTheProgramTheUserMeans) {
  const std::vector<EntryCase> cases = {
      {"a plain window", {{1000, "Notizen", {}}}, {"1000: Notizen – notepad.exe"}},
      {"the timer's own window", {{kOwn, "Abschalt-Timer", {}}}, {}},
      {"a process the snapshot does not hold", {{4242, "Weg", {}}}, {}},
      {"a process without an image name", {{1130, "Unbekannt", {}}}, {}},
      {"a classic console window: the conversion in it, not its helper, not the timer",
       {{200, "Eingabeaufforderung", {}}},
       {"208: ffmpeg.exe – in Eingabeaufforderung"}},
      {"an idle shell: the shell itself",
       {{400, "PowerShell", {}}},
       {"400: PowerShell – powershell.exe"}},
      {"an earlier process under a reused parent id is not inside",
       {{800, "Eingabeaufforderung", {}}},
       {"800: Eingabeaufforderung – cmd.exe"}},
      {"unknown creation times: the parent id counts",
       {{1100, "Kopie", {}}},
       {"1104: robocopy.exe – in Eingabeaufforderung"}},
      {"the program's creation time unknown, its shell's known: the parent id counts",
       {{1110, "Kopie", {}}},
       {"1118: xcopy.exe – in Eingabeaufforderung"}},
      {"created in the same clock tick as its shell: inside; a pwsh window is PowerShell",
       {{1120, "PowerShell 7", {}}},
       {"1128: node.exe – in PowerShell"}},
      {"handed over to the terminal: both its windows offer the programs in the shells, never "
       "the terminal, nor a classic window's shell, a service's or another user's",
       {{1500, "Windows PowerShell", {}},
        {1500, "Eingabeaufforderung", {}},
        {1600, "Eingabeaufforderung", {}}},
       {"1208: ffmpeg.exe – in PowerShell", "1300: Windows PowerShell – cmd.exe",
        "1600: Eingabeaufforderung – cmd.exe"},
       &kHandedOver},
      {"started from the terminal: each tab's program, by the shell it runs in or the terminal",
       {{300, "Windows PowerShell", {}}},
       {"312: python.exe – in PowerShell", "324: Windows PowerShell – cmd.exe",
        "334: ssh.exe – in Terminal"},
       &kFromTerminal},
      {"a terminal or console host with nothing found in it is left out",
       {{300, "Einstellungen", {}}, {304, "OpenConsole", {}}, {400, "Konsole", {}}},
       {},
       &kNothingInside},
      {"the terminal's session unknown: every shell handed over is offered under its window",
       {{1500, "Windows PowerShell", {}}},
       {"1208: ffmpeg.exe – in PowerShell", "1300: Windows PowerShell – cmd.exe",
        "1600: Windows PowerShell – cmd.exe", "1708: backup.exe – in Eingabeaufforderung",
        "1800: Windows PowerShell – pwsh.exe"},
       &kHandedOverTerminalSessionUnknown},
      {"a program is named by its innermost shell: a PowerShell typed into a command prompt",
       {{200, "Eingabeaufforderung", {}}},
       {"212: python.exe – in PowerShell"},
       &kNested},
      {"a terminal started from a command prompt is not what runs in it",
       {{300, "Eingabeaufforderung", {}}},
       {"300: Eingabeaufforderung – cmd.exe"},
       &kNested},
      {"a program five shells deep is still offered",
       {{400, "Build", {}}},
       {"424: msbuild.exe – in Eingabeaufforderung"},
       &kNested},
      {"a console host's own window: what it runs without a shell, named by the host",
       {{500, "OpenConsole", {}}, {600, "Konsole", {}}},
       {"504: ssh.exe – in Terminal", "604: ping.exe – in Eingabeaufforderung"},
       &kHostsOwnWindows},
      {"a loop of parent ids stops at the depth limit",
       {{700, "Kopie", {}}, {800, "Konsole", {}}},
       {"720: robocopy.exe – in Eingabeaufforderung", "820: ssh.exe – in Terminal"},
       &kParentLoops},
      {"a Store app: the app inside the frame",
       {{500, "Rechner", {500, 504}}},
       {"504: Rechner – CalculatorApp.exe"}},
      {"a frame without an app of its own is left out", {{500, "Rechner", {500}}}, {}},
      {"a frame with no core window is left out", {{500, "Rechner", {}}}, {}},
      {"a suspended Store app: its core window outside the frame, by the frame's title",
       {{500, "Rechner", {}}},
       {"504: Rechner – CalculatorApp.exe"},
       &kDesktop,
       {{508, "Fotos"}, {500, "Rechner"}, {504, "Rechner"}, {504, "Rechner"}}},
      {"no core window outside with the frame's title but the frame host's: left out",
       {{500, "Rechner", {}}},
       {},
       &kDesktop,
       {{504, "Fotos"}, {500, "Rechner"}}},
      {"two apps' core windows with the frame's title: which one it holds is unknown",
       {{500, "Rechner", {}}},
       {},
       &kDesktop,
       {{504, "Rechner"}, {508, "Rechner"}}},
      {"one entry per process, the topmost window's",
       {{1000, "Eins", {}}, {1000, "Zwei", {}}, {200, "Konsole", {}}, {200, "Konsole", {}}},
       {"1000: Eins – notepad.exe", "208: ffmpeg.exe – in Eingabeaufforderung"}},
      {"a long title is cut",
       {{1000, std::string(70, 'x'), {}}},
       {"1000: " + std::string(59, 'x') + "… – notepad.exe"}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> actual;
    for (const ProgramMenuEntry& entry :
         programMenuEntries(c.windows, *c.processes, kOwn, c.coreWindows))
      actual.push_back(std::to_string(entry.processId) + ": " + entry.text);
    EXPECT_EQ(actual, c.expected);
  }
}

// A creation time as Windows gives it, 100 ns steps since 1601: a morning in 2024, far beyond 32
// bits.
constexpr std::uint64_t kMorning = 0x01DA'F3B2'4C6E'8000;

// Choosing an entry waits for that process as it was listed: its name and creation time go along.
TEST(ProgramMenuEntries, AChosenEntryCarriesWhatTheProcessWas) {
  const ProcessTable processes = {
      process(200, 100, kMorning, "cmd.exe"),
      process(208, 200, kMorning + 100, "ffmpeg.exe"),
  };
  const std::vector<ProgramMenuEntry> entries =
      programMenuEntries({{200, "Konsole", {}}}, processes, kOwn);
  ASSERT_EQ(entries.size(), 1u);
  const ProgramTarget target = entries[0].target();
  EXPECT_TRUE(target.imageName.empty());
  EXPECT_EQ(target.processId, 208u);
  ASSERT_TRUE(target.listed);
  EXPECT_EQ(target.listed->imageName, "ffmpeg.exe");
  EXPECT_EQ(target.listed->createdAt, kMorning + 100);
}

TEST(ProcessIdentity, AProcessThatTookOverAnIdIsNotTheOneListed) {
  const struct {
    const char* name;
    ProcessEntry now;
    ProcessIdentity listed;
    bool same;
  } cases[] = {
      {"unchanged", process(8, 1, 50, "ffmpeg.exe"), {"ffmpeg.exe", 50}, true},
      {"the name in another case", process(8, 1, 50, "FFMPEG.EXE"), {"ffmpeg.exe", 50}, true},
      {"another program", process(8, 1, 90, "notepad.exe"), {"ffmpeg.exe", 50}, false},
      {"another copy, started later", process(8, 1, 90, "ffmpeg.exe"), {"ffmpeg.exe", 50}, false},
      {"creation time unknown now", process(8, 1, 0, "ffmpeg.exe"), {"ffmpeg.exe", 50}, true},
      {"creation time unknown then", process(8, 1, 90, "ffmpeg.exe"), {"ffmpeg.exe", 0}, true},
      {"unknown time, other name", process(8, 1, 0, "cmd.exe"), {"ffmpeg.exe", 0}, false},
      // The low 32 bits of the time come round every 2^32 steps, about seven minutes.
      {"an id reused minutes later: only the low 32 bits of the time equal",
       process(8, 1, kMorning + (std::uint64_t{1} << 32), "ffmpeg.exe"),
       {"ffmpeg.exe", kMorning},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSameProcess(c.now, c.listed), c.same);
  }
}

// /after NAME: every copy in the user's session, including one whose session cannot be read (run
// as administrator), which the open then accepts or reports as one that cannot be watched.
TEST(ProcessesNamed, CopiesInTheUsersSessionAndThoseWhoseSessionIsUnknown) {
  ProcessTable processes = {
      process(10, 1, 1, "render.exe"),
      process(11, 1, 1, "RENDER.EXE"),
      process(12, 1, 1, "render.exe"),  // another user's, session 2
      process(13, 1, 1, "render.exe"),  // session unreadable
      process(14, 1, 1, "other.exe"),
      process(kOwn, 1, 1, "render.exe"),  // the timer itself, renamed
  };
  processes[2].session = 2;
  processes[3].session.reset();
  const auto matches = [](std::string_view name) { return sameAsciiName(name, "render.exe"); };
  const struct {
    const char* name;
    std::optional<std::uint32_t> ownSession;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"own session known", kSession, {10, 11, 13}},
      {"own session unknown: every session", std::nullopt, {10, 11, 12, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(processesNamed(processes, matches, kOwn, c.ownSession), c.expected);
  }
}

// Two copies of one program are two entries; a title of 61 characters is cut to 59 and "…", one
// of 60 stays whole; titles are cut by characters, not bytes, so an umlaut is never split.
TEST(ProgramMenuEntries, CopiesOfOneProgramAndTitlesAtTheLimit) {
  std::string umlauts60, umlauts59;
  for (int i = 0; i < 60; ++i) umlauts60 += "ä";
  for (int i = 0; i < 59; ++i) umlauts59 += "ä";
  const ProcessTable processes = {
      process(7, 100, 7000, "render.exe"), process(8, 100, 8000, "render.exe"),
      process(9, 100, 9000, "long.exe"),   process(10, 100, 10000, "edge.exe"),
      process(11, 100, 11000, "a.exe"),    process(12, 100, 12000, "b.exe"),
  };
  const std::vector<ProgramWindow> windows = {
      {7, "Film 1", {}},
      {8, "Film 2", {}},
      {9, std::string(61, 't'), {}},
      {10, std::string(60, 's'), {}},
      {11, umlauts60, {}},
      {12, umlauts60 + "ä", {}},
  };
  const std::vector<std::string> expected = {
      "7: Film 1 – render.exe",
      "8: Film 2 – render.exe",
      "9: " + std::string(59, 't') + "… – long.exe",
      "10: " + std::string(60, 's') + " – edge.exe",
      "11: " + umlauts60 + " – a.exe",
      "12: " + umlauts59 + "… – b.exe",
  };
  std::vector<std::string> actual;
  for (const ProgramMenuEntry& entry : programMenuEntries(windows, processes, kOwn))
    actual.push_back(std::to_string(entry.processId) + ": " + entry.text);
  EXPECT_EQ(actual, expected);
}

}  // namespace
