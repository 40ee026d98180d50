// What can run first and how its name, folder and wait are read; the wait second by second and
// the reports after the action.
#include "run_first/run_first.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run_first/first_run_wait.h"

namespace {

TEST(RunFirst, PathsKindsNamesAndFolders) {
  struct Case {
    const char* path;
    bool full;
    std::optional<RunFirstKind> kind;
    const char* name;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\Skripte\\backup.cmd", true, RunFirstKind::CommandScript, "backup.cmd", "C:\\Skripte"},
      {"c:\\SICHERUNG.BAT", true, RunFirstKind::CommandScript, "SICHERUNG.BAT", "c:\\"},
      {"D:\\VMs\\stop.Ps1", true, RunFirstKind::PowerShellScript, "stop.Ps1", "D:\\VMs"},
      {"C:\\Program Files\\Tool\\run.exe", true, RunFirstKind::Program, "run.exe",
       "C:\\Program Files\\Tool"},
      {"C:\\x.com", true, RunFirstKind::Program, "x.com", "C:\\"},
      {"\\\\nas\\daten\\a b.cmd", true, RunFirstKind::CommandScript, "a b.cmd", "\\\\nas\\daten"},
      {"C:\\Notizen.txt", true, std::nullopt, "Notizen.txt", "C:\\"},
      {"C:\\Skripte\\.cmd", true, std::nullopt, ".cmd", "C:\\Skripte"},
      {"C:\\backup.cmd.lnk", true, std::nullopt, "backup.cmd.lnk", "C:\\"},
      {"C:\\Skripte\\backup", true, std::nullopt, "backup", "C:\\Skripte"},
      {"backup.cmd", false, RunFirstKind::CommandScript, "backup.cmd", ""},
      {"C:backup.cmd", false, RunFirstKind::CommandScript, "C:backup.cmd", ""},
      {"\\Skripte\\backup.cmd", false, RunFirstKind::CommandScript, "backup.cmd", "\\Skripte"},
      {"..\\backup.cmd", false, RunFirstKind::CommandScript, "backup.cmd", ".."},
      {"\\\\nas\\backup.cmd", false, RunFirstKind::CommandScript, "backup.cmd", "\\\\nas"},
      {"\\\\?\\C:\\backup.cmd", false, RunFirstKind::CommandScript, "backup.cmd", "\\\\?\\C:"},
      {"\\\\.\\pipe\\x.exe", false, RunFirstKind::Program, "x.exe", "\\\\.\\pipe"},
      {"\"C:\\backup.cmd\"", false, std::nullopt, "backup.cmd\"", "\"C:"},
      {"C:\\a\tb.cmd", false, RunFirstKind::CommandScript, "a\tb.cmd", "C:\\"},
      {"", false, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(isFullPath(c.path), c.full);
    EXPECT_EQ(runFirstKind(c.path), c.kind);
    EXPECT_EQ(runFirstName(c.path), c.name);
    EXPECT_EQ(runFirstFolder(c.path), c.folder);
    EXPECT_EQ(runFirstPathProblem(c.path).has_value(), !c.full || !c.kind);
  }
}

TEST(RunFirst, AStoredWaitOutOfRangeIsTakenAtTheNearestLimit) {
  const struct {
    std::int64_t stored;
    std::int32_t taken;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {5, 5}, {120, 120}, {121, 120}, {4294967295, 120}};
  for (const auto& c : cases) EXPECT_EQ(clampedRunFirstMinutes(c.stored), c.taken) << c.stored;
}

// The status line counts the time it has run, the limit is reached after exactly its minutes in
// seconds, and not before.
TEST(FirstRunWait, CountsItsSecondsUpToTheLimit) {
  for (const std::int32_t minutes : {1, 2}) {
    SCOPED_TRACE(minutes);
    FirstRunWait wait("backup.cmd", minutes);
    EXPECT_EQ(wait.statusText(), "Vorher: backup.cmd läuft … (0:00)");
    for (int second = 1; second < minutes * 60; ++second) {
      ASSERT_FALSE(wait.tick()) << second;
      if (second == 12) {
        EXPECT_EQ(wait.statusText(), "Vorher: backup.cmd läuft … (0:12)");
      }
      if (second == 61) {
        EXPECT_EQ(wait.statusText(), "Vorher: backup.cmd läuft … (1:01)");
      }
    }
    EXPECT_TRUE(wait.tick());
    EXPECT_TRUE(wait.tick()) << "a tick after the limit is the limit still";
  }
  EXPECT_EQ(FirstRunWait("backup.cmd", 1).limitReport(),
            "backup.cmd lief nach einer Minute noch; länger wurde nicht gewartet.");
  EXPECT_EQ(FirstRunWait("vm.ps1", 120).limitReport(),
            "vm.ps1 lief nach 120 Minuten noch; länger wurde nicht gewartet.");
}

TEST(FirstRunWait, TheReportNamesTheExitCode) {
  EXPECT_EQ(exitCodeReport("backup.cmd", 0), std::nullopt);
  EXPECT_EQ(exitCodeReport("backup.cmd", 2), "backup.cmd endete mit Code 2.");
  EXPECT_EQ(exitCodeReport("backup.cmd", 9009), "backup.cmd endete mit Code 9009.");
  EXPECT_EQ(exitCodeReport("sync.exe", 0xC000013A), "sync.exe endete mit Code 0xC000013A.");
  EXPECT_EQ(notStartedReport("sync.exe", "Zugriff verweigert."),
            "sync.exe konnte nicht gestartet werden: Zugriff verweigert.");
}

}  // namespace
