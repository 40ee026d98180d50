#pragma once
// The running processes as the system lists them, for the rules of
// program_wait/program_processes.h.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "program_wait/program_processes.h"

// One snapshot of the running processes: id, parent id and file name from the tool-help
// snapshot, each one's creation time where it may be asked, and its session from the terminal
// services' process list, which needs no access to the process (a copy run as administrator is
// listed there with its session). A process whose name is not valid Unicode has an empty name.
ProcessTable readProcessTable();

// The session the timer runs in; nothing when the system cannot tell.
std::optional<std::uint32_t> ownSession();

// Whether the file name is that one, without regard to case, as the system compares file names.
bool sameFileName(std::string_view a, std::string_view b);
