#pragma once
// Where the program to run first is kept: in a place only its user can write (the user's own
// registry on Windows), never in the settings file beside the program, whose folder other users
// of the PC may be able to write. It is read when the time is up, so that a change made in the
// dialog meanwhile counts.
#include <optional>

#include "run_first/run_first.h"

class RunFirstStore {
 public:
  virtual ~RunFirstStore() = default;
  // What is kept; nothing where no program is. Throws ProgramError where it cannot be read.
  virtual std::optional<RunFirst> load() = 0;
  // Keeps it, replacing what was kept. Throws ProgramError where it cannot be written.
  virtual void save(const RunFirst& run) = 0;
  // Removes it. Throws ProgramError where it cannot be removed.
  virtual void clear() = 0;
};
