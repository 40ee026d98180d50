#pragma once
// Waiting for a program to end before the countdown starts: what to wait for, and which
// programs the window menu offers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_wait/program_processes.h"

// Every process of an image name in the user's session ("name.exe"), or one process.
struct ProgramTarget {
  std::string imageName;  // empty when a process is named by its id
  std::uint32_t processId = 0;
  // For a process chosen from a list: what it was when listed, so that a process that has taken
  // over its id since is not waited for instead. Nothing for a process named by the user.
  std::optional<ProcessIdentity> listed = std::nullopt;
};

// The value of "/after": a process id (decimal digits) or a program's file name without a
// folder; ".exe" is added to a name without an extension. Nothing for anything else.
std::optional<ProgramTarget> programTarget(std::string_view text);

// A visible top-level window as the window menu sees it: one that Alt+Tab would show.
struct ProgramWindow {
  std::uint32_t processId;
  std::string title;
  // The processes of the Store app core windows inside it (children of the window's class
  // "Windows.UI.Core.CoreWindow"); empty for other windows.
  std::vector<std::uint32_t> coreWindowProcesses;
};

// A top-level window of the class "Windows.UI.Core.CoreWindow", shown or not. A Store app's core
// window sits inside its frame while the app runs; while the app is suspended it is a top-level
// window of the app's process with the frame's title instead. Microsoft documents that such an
// app is suspended when minimised ("Non-suspending UWP Desktop Apps", on learn.microsoft.com), not
// where its window then goes: that is how suspended apps are seen to leave it.
struct TopLevelCoreWindow {
  std::uint32_t processId;
  std::string title;
};

struct ProgramMenuEntry {
  std::uint32_t processId;
  std::string imageName;
  std::string text;  // "Fenstertitel – programm.exe", "programm.exe – in Eingabeaufforderung"
  std::uint64_t createdAt = 0;  // as the snapshot saw it; 0 when not known

  // What to wait for when the entry is chosen.
  ProgramTarget target() const {
    return ProgramTarget{{}, processId, ProcessIdentity{imageName, createdAt}};
  }
};

// Titles longer than this many characters are cut, so that the menu stays readable.
constexpr std::size_t kMaxMenuTitleLength = 60;

// One entry per process, in the order the windows came (the topmost first), the program's own
// windows left out, each for the program the user means by that window:
// - for a shell's window, the programs running in it ("ffmpeg.exe – in Eingabeaufforderung", by
//   the shell each runs in), or the shell itself while nothing runs in it;
// - for a console host's or terminal's window, the same for each shell it shows (those handed
//   over to it included), and the programs it runs without a shell (named by the window's host);
//   the host itself never, so a window in which nothing can be found is left out;
// - for a Store app's frame, the app inside it, or the app whose detached core window
//   (coreWindows) has the frame's title; a frame without one is left out (its host serves every
//   app and never ends).
// Windows of processes the table does not hold, or that have no image name, are left out.
std::vector<ProgramMenuEntry> programMenuEntries(
    const std::vector<ProgramWindow>& windows, const ProcessTable& processes,
    std::uint32_t ownProcess, const std::vector<TopLevelCoreWindow>& coreWindows = {});
