#pragma once
// Watching programs until they end: their processes are opened for waiting (SYNCHRONIZE) and
// waited on by the system's thread pool, which posts a message to the window when one ends.
// Nothing is polled.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program_wait/program_wait.h"
#include "common/win/unique_resource_win.h"

class ProgramWatch {
 public:
  // When a watched process ends, message is posted to the owner with the watch's generation
  // in wParam.
  explicit ProgramWatch(UINT message);
  ProgramWatch(const ProgramWatch&) = delete;
  ProgramWatch& operator=(const ProgramWatch&) = delete;
  ~ProgramWatch();

  void setOwner(HWND owner) { owner_ = owner; }
  // Opens the target's processes and watches them, replacing what was watched before once all
  // are open. Answers the name to show. Throws ProgramError with a German message when no such
  // process runs or one of them cannot be opened; what was watched before stays watched then.
  std::string watch(const ProgramTarget& target);
  void stop();
  // For the posted message: true once every watched process has ended and, for a program named
  // by its file, no other process of that name runs in the user's session (a program that
  // starts copies of itself is done when the last one ends).
  bool ended(WPARAM generation);

 private:
  struct Waits;

  UINT message_;
  HWND owner_ = nullptr;
  ProgramTarget target_;
  std::unique_ptr<Waits> waits_;
  WPARAM generation_ = 0;
};

// Whether the target can be watched now, as ProgramWatch::watch would find it: throws the same
// ProgramError when it cannot. Answers the opened processes: while they are held open, their ids
// stay theirs, so a copy that hands the target over holds them until the running copy has taken
// it (see listedIdentity).
std::vector<UniqueHandle> requireWatchable(const ProgramTarget& target);

// What the process of that id is now, for a process named by its id and waited for later: the
// later open then finds out whether another process has taken over the id meanwhile. Nothing
// when no such process runs.
std::optional<ProcessIdentity> listedIdentity(std::uint32_t processId);
