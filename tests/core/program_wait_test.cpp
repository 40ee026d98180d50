// Which program a window or a file name means: console hosts and what runs in them, a Store app
// inside its frame, ids that passed to a later process, and sessions that cannot be read.
#include "app/program_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kOwn = 900;
constexpr std::uint32_t kSession = 1;

ProcessEntry process(std::uint32_t id, std::uint32_t parent, std::uint64_t createdAt,
                     std::string name) {
  return ProcessEntry{id, parent, createdAt, std::move(name), kSession};
}

// What a desktop with a few programs looks like: a command prompt running a conversion, a
// terminal with a PowerShell tab running a script, an idle PowerShell window, a Store app in its
// frame, and the timer itself started from the command prompt.
const ProcessTable kDesktop = {
    process(4, 0, 1, "System"),
    process(100, 50, 1000, "explorer.exe"),
    process(200, 100, 2000, "cmd.exe"),
    process(204, 200, 2001, "conhost.exe"),
    process(208, 200, 2100, "ffmpeg.exe"),
    process(212, 208, 2200, "ffprobe.exe"),  // started by the conversion, not by the user
    process(kOwn, 200, 2300, "ShutdownTimer.exe"),
    process(300, 100, 3000, "WindowsTerminal.exe"),
    process(304, 300, 3001, "OpenConsole.exe"),
    process(308, 304, 3002, "pwsh.exe"),
    process(312, 308, 3100, "python.exe"),
    process(400, 100, 4000, "powershell.exe"),
    process(404, 400, 4001, "conhost.exe"),
    process(500, 600, 900, "ApplicationFrameHost.exe"),
    process(504, 600, 5000, "CalculatorApp.exe"),
    // An old process whose parent's id has since passed to the command prompt below: not a
    // program running in it.
    process(700, 800, 500, "backup.exe"),
    process(800, 100, 8000, "cmd.exe"),
    process(808, 800, 8001, "conhost.exe"),
    process(1000, 100, 10000, "notepad.exe"),
    process(1100, 100, 0, "cmd.exe"),  // creation times not readable: the parent id counts
    process(1104, 1100, 0, "robocopy.exe"),
};

struct EntryCase {
  const char* name;
  std::vector<ProgramWindow> windows;
  std::vector<std::string> expected;  // "process id: entry text"
};

TEST(ProgramMenuEntries, EachWindowOffersTheProgramTheUserMeans) {
  const std::vector<EntryCase> cases = {
      {"a plain window", {{1000, "Notizen", {}}}, {"1000: Notizen – notepad.exe"}},
      {"the timer's own window", {{kOwn, "Abschalt-Timer", {}}}, {}},
      {"a process the snapshot does not hold", {{4242, "Weg", {}}}, {}},
      {"a command prompt: the conversion in it, not its helper, not the timer",
       {{200, "Eingabeaufforderung", {}}},
       {"208: ffmpeg.exe – in Eingabeaufforderung"}},
      {"a terminal: through its console and shell to the script",
       {{300, "Windows PowerShell", {}}},
       {"312: python.exe – in Terminal"}},
      {"an idle shell: the shell itself",
       {{400, "PowerShell", {}}},
       {"400: PowerShell – powershell.exe"}},
      {"an earlier process under a reused parent id is not inside",
       {{800, "Eingabeaufforderung", {}}},
       {"800: Eingabeaufforderung – cmd.exe"}},
      {"unknown creation times: the parent id counts",
       {{1100, "Kopie", {}}},
       {"1104: robocopy.exe – in Eingabeaufforderung"}},
      {"a Store app: the app inside the frame",
       {{500, "Rechner", {500, 504}}},
       {"504: Rechner – CalculatorApp.exe"}},
      {"a frame without an app of its own is left out", {{500, "Rechner", {500}}}, {}},
      {"a frame with no core window is left out", {{500, "Rechner", {}}}, {}},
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
    for (const ProgramMenuEntry& entry : programMenuEntries(c.windows, kDesktop, kOwn))
      actual.push_back(std::to_string(entry.processId) + ": " + entry.text);
    EXPECT_EQ(actual, c.expected);
  }
}

// Choosing an entry waits for that process as it was listed: its name and creation time go along.
TEST(ProgramMenuEntries, AChosenEntryCarriesWhatTheProcessWas) {
  const std::vector<ProgramMenuEntry> entries =
      programMenuEntries({{200, "Konsole", {}}}, kDesktop, kOwn);
  ASSERT_EQ(entries.size(), 1u);
  const ProgramTarget target = entries[0].target();
  EXPECT_TRUE(target.imageName.empty());
  EXPECT_EQ(target.processId, 208u);
  ASSERT_TRUE(target.listed);
  EXPECT_EQ(target.listed->imageName, "ffmpeg.exe");
  EXPECT_EQ(target.listed->createdAt, 2100u);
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
