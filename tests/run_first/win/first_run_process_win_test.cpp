// Starting and watching the program run first: what CreateProcessW is given for each kind, over
// a stand-in that starts nothing; the end reported with its exit code, and nothing of a run that
// was stopped or replaced; and with the real CreateProcessW, a script with blanks in its folder
// and arguments, and a program, each in its own folder with its exit code.
#include "run_first/win/first_run_process_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/program_error.h"
#include "common/win/wide_string_win.h"

namespace {

constexpr UINT kEnded = WM_APP + 40;

struct WindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND window) { DestroyWindow(window); }
};
using UniqueWindow = UniqueResource<HWND, WindowTraits>;

// A window of this thread that only receives the posted reports.
UniqueWindow reportWindow() {
  return UniqueWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr));
}

// The wParam of the next report posted to the window, within the limit; nothing otherwise.
std::optional<WPARAM> nextReport(HWND window, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  do {
    MSG message;
    if (PeekMessageW(&message, window, kEnded, kEnded, PM_REMOVE)) return message.wParam;
    Sleep(10);
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

// Starts nothing: each start answers an event of its own, which the test sets to end it, and
// the exit code given. The stand-in keeps each event open itself, so that a handle the watch
// has closed is never taken for a later one's.
class StandInStarter : public ProcessStarter {
 public:
  std::vector<ProcessStart> started;
  std::vector<UniqueHandle> events;
  std::optional<std::string> refusal;
  std::uint32_t code = 0;

  UniqueHandle start(const ProcessStart& start) override {
    if (refusal) throw ProgramError(*refusal);
    started.push_back(start);
    events.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE watched = nullptr;
    DuplicateHandle(GetCurrentProcess(), events.back().get(), GetCurrentProcess(), &watched, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    return UniqueHandle(watched);
  }
  void end(std::size_t run) { SetEvent(events.at(run).get()); }
  std::uint32_t exitCode(HANDLE) override { return code; }
};

TEST(FirstRunProcess, CreateProcessIsGivenTheFileItsLineAndItsFolderMinimised) {
  const std::wstring system = L"C:\\Windows\\Sysnative";
  const struct {
    const char* name;
    RunFirst run;
    std::wstring application, commandLine, folder;
  } cases[] = {
      {"a program", {"C:\\Tools\\sync.exe", "/all", 5}, L"C:\\Tools\\sync.exe",
       L"\"C:\\Tools\\sync.exe\" /all", L"C:\\Tools"},
      {"a script, through the native cmd.exe",
       {"D:\\Mein Ordner\\backup.cmd", "a&b", 5},
       L"C:\\Windows\\Sysnative\\cmd.exe",
       L"\"C:\\Windows\\Sysnative\\cmd.exe\" /d /e:on /v:off /s /c \"\"D:\\Mein "
       L"Ordner\\backup.cmd\" a^&b\"",
       L"D:\\Mein Ordner"},
      {"a PowerShell script, with a name beyond ASCII",
       {"C:\\Skripte\\VMs schließen.ps1", "", 5},
       L"C:\\Windows\\Sysnative\\WindowsPowerShell\\v1.0\\powershell.exe",
       L"\"C:\\Windows\\Sysnative\\WindowsPowerShell\\v1.0\\powershell.exe\" -NoProfile "
       L"-NonInteractive -ExecutionPolicy RemoteSigned -File \"C:\\Skripte\\VMs schließen.ps1\"",
       L"C:\\Skripte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessStart start = processStartFor(c.run, system);
    EXPECT_EQ(start.application, c.application);
    EXPECT_EQ(start.commandLine, c.commandLine);
    EXPECT_EQ(start.folder, c.folder);
    EXPECT_EQ(start.creationFlags,
              static_cast<DWORD>(CREATE_NEW_CONSOLE | CREATE_DEFAULT_ERROR_MODE));
    EXPECT_EQ(start.showWindow, SW_SHOWMINNOACTIVE);
  }
  EXPECT_THROW(processStartFor(RunFirst{"backup.cmd", "", 5}, system), ProgramError);
}

TEST(FirstRunProcess, ReportsTheEndWithItsCodeAndNothingOfARunStopped) {
  const UniqueWindow window = reportWindow();
  ASSERT_TRUE(window);
  StandInStarter starter;
  starter.code = 2;
  FirstRunProcess process(kEnded, starter);
  process.setOwner(window.get());
  const RunFirst run{"C:\\Skripte\\backup.cmd", "", 5};

  process.start(run);
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(starter.started.back().commandLine,
            processStartFor(run, nativeSystemFolder()).commandLine);
  EXPECT_FALSE(nextReport(window.get(), std::chrono::milliseconds(100))) << "reported too soon";
  starter.end(0);
  const std::optional<WPARAM> generation = nextReport(window.get(), std::chrono::seconds(10));
  ASSERT_TRUE(generation) << "no report of the end";
  EXPECT_EQ(process.ended(*generation), std::optional<std::uint32_t>(2));
  EXPECT_EQ(process.ended(*generation), std::nullopt) << "reported twice";

  // Stopped, then ended: nothing. Replaced by a second run: the first one's end is nothing.
  process.start(run);
  process.stop();
  starter.end(1);
  if (const std::optional<WPARAM> late = nextReport(window.get(), std::chrono::milliseconds(300))) {
    EXPECT_EQ(process.ended(*late), std::nullopt);
  }
  process.start(run);
  process.start(run);
  starter.end(2);
  if (const std::optional<WPARAM> late = nextReport(window.get(), std::chrono::milliseconds(300))) {
    EXPECT_EQ(process.ended(*late), std::nullopt);
  }
  starter.end(3);
  const std::optional<WPARAM> second = nextReport(window.get(), std::chrono::seconds(10));
  ASSERT_TRUE(second);
  EXPECT_EQ(process.ended(*second), std::optional<std::uint32_t>(2));

  // One that cannot be started says why, and nothing is watched.
  starter.refusal = "Zugriff verweigert.";
  try {
    process.start(run);
    ADD_FAILURE() << "started";
  } catch (const ProgramError& error) {
    EXPECT_STREQ(error.what(), "Zugriff verweigert.");
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The real thing: a script in a folder with a blank, started through the system's cmd.exe in
// its own folder, with arguments that hold blanks and quotes (what Wine's cmd.exe reads as
// Windows' does), its exit code reported; and a program, the system's cmd.exe itself, started
// by its path in the system folder.
TEST(FirstRunProcess, RunsAScriptAndAProgramInTheirFoldersWithTheirExitCodes) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  const std::filesystem::path folder =
      std::filesystem::path(temp) / (L"run first " + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path script = folder / L"Sicherung jetzt.cmd";
  {
    std::ofstream out(script, std::ios::binary);
    out << "@echo off\r\n"
           "echo [%*]> out.txt\r\n"
           "echo [%~1][%~2]>> out.txt\r\n"
           "echo [%cd%]>> out.txt\r\n"
           "exit /b 3\r\n";
  }
  const UniqueWindow window = reportWindow();
  SystemProcessStarter starter;
  FirstRunProcess process(kEnded, starter);
  process.setOwner(window.get());

  process.start(RunFirst{narrow(script.wstring()), "\"Meine Dateien\" b", 5});
  std::optional<WPARAM> generation = nextReport(window.get(), std::chrono::seconds(30));
  ASSERT_TRUE(generation) << "the script did not end within 30 s";
  EXPECT_EQ(process.ended(*generation), std::optional<std::uint32_t>(3));
  const std::string folderText = narrow(folder.wstring());
  EXPECT_EQ(readFile(folder / L"out.txt"),
            "[\"Meine Dateien\" b]\r\n[Meine Dateien][b]\r\n[" + folderText + "]\r\n");

  const std::string cmd = narrow(nativeSystemFolder()) + "\\cmd.exe";
  process.start(RunFirst{cmd, "/d /c exit 5", 5});
  generation = nextReport(window.get(), std::chrono::seconds(30));
  ASSERT_TRUE(generation) << "the program did not end within 30 s";
  EXPECT_EQ(process.ended(*generation), std::optional<std::uint32_t>(5));

  try {
    process.start(RunFirst{folderText + "\\gibt es nicht.exe", "", 5});
    ADD_FAILURE() << "started";
  } catch (const ProgramError& error) {
    EXPECT_NE(std::string(error.what()), "");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The folder in which cmd.exe and PowerShell are looked for is the system's own, with cmd.exe in
// it, for the 32-bit program too.
TEST(FirstRunProcess, TheSystemFolderHoldsCmd) {
  const std::wstring folder = nativeSystemFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), L'\\');
  const DWORD attributes = GetFileAttributesW((folder + L"\\cmd.exe").c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << narrow(folder);
}

}  // namespace
