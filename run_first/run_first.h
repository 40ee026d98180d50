#pragma once
// A program or script of the user's that runs before the power action: when the time is up (after
// the question's Yes, or at once without one), it starts in its own folder, the timer waits for
// it at most the minutes given, and then the action follows. What it is, and whether a path names
// something that can run so.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::int32_t kMinRunFirstMinutes = 1;
inline constexpr std::int32_t kMaxRunFirstMinutes = 120;
inline constexpr std::int32_t kDefaultRunFirstMinutes = 5;

struct RunFirst {
  std::string program;    // the full path (UTF-8) of the program or script
  std::string arguments;  // as the user typed them
  std::int32_t waitMinutes = kDefaultRunFirstMinutes;  // kMinRunFirstMinutes..kMaxRunFirstMinutes

  bool operator==(const RunFirst& other) const {
    return program == other.program && arguments == other.arguments &&
           waitMinutes == other.waitMinutes;
  }
};

// How Windows runs the file, by its extension (in any case).
enum class RunFirstKind {
  Program,           // .exe, .com: started itself
  CommandScript,     // .cmd, .bat: through cmd.exe /c
  PowerShellScript,  // .ps1: through PowerShell with -File
};

// The kind of file the path names; nothing for any other extension (a document, a shortcut),
// which is not run.
std::optional<RunFirstKind> runFirstKind(std::string_view path);

// Whether the path is a full one: a drive with its root ("C:\...") or a network share
// ("\\server\share\..."), without quotes or control characters. A relative path would depend on
// where the timer was started, which nobody knows when the time is up.
bool isFullPath(std::string_view path);

// The file's name without its folder ("backup.cmd"), as the status line and the reports name it.
std::string runFirstName(std::string_view path);

// The folder the file lies in, as a working folder: "C:\Skripte", and "C:\" for a file in a
// drive's root (a bare "C:" would mean that drive's current folder).
std::string runFirstFolder(std::string_view path);

// What is wrong with a path to run first, as a sentence for a message; nothing when it can run.
std::optional<std::string> runFirstPathProblem(std::string_view path);

// A stored wait out of range is taken at the nearest limit.
std::int32_t clampedRunFirstMinutes(std::int64_t minutes);
