#pragma once
// Waiting for a program to end before the countdown starts: what to wait for, and which
// programs the window menu offers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every process of an image name in the user's session ("name.exe"), or one process.
struct ProgramTarget {
  std::string imageName;  // empty when a process is named by its id
  std::uint32_t processId = 0;
};

// The value of "/after": a process id (decimal digits) or a program's file name without a
// folder; ".exe" is added to a name without an extension. Nothing for anything else.
std::optional<ProgramTarget> programTarget(std::string_view text);

// A visible top-level window as the window menu sees it: one that Alt+Tab would show.
struct ProgramWindow {
  std::uint32_t processId;
  std::string title;
  std::string imageName;  // the process's file name, "programm.exe"
};

struct ProgramMenuEntry {
  std::uint32_t processId;
  std::string imageName;
  std::string text;  // "Fenstertitel – programm.exe"
};

// Titles longer than this many characters are cut, so that the menu stays readable.
constexpr std::size_t kMaxMenuTitleLength = 60;

// One entry per process, in the order the windows came (the topmost first), the program's own
// windows left out.
std::vector<ProgramMenuEntry> programMenuEntries(const std::vector<ProgramWindow>& windows,
                                                 std::uint32_t ownProcess);
