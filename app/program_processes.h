#pragma once
// Which process a user means: the running processes as one snapshot shows them, and the rules
// that lead from a window, or from a program's file name, to the processes worth waiting for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One running process as a snapshot saw it.
struct ProcessEntry {
  std::uint32_t processId = 0;
  std::uint32_t parentId = 0;   // the process that started it, as it was then (ids are reused)
  std::uint64_t createdAt = 0;  // 100 ns steps since 1601; 0 when it could not be read
  std::string imageName;        // "programm.exe"
  std::optional<std::uint32_t> session;  // nothing when it could not be read
};
using ProcessTable = std::vector<ProcessEntry>;

// Null when the table has no process of that id.
const ProcessEntry* findProcess(const ProcessTable& processes, std::uint32_t processId);

// Whether child was started by parent. The table names a parent only by its id, which may have
// passed to a later process once the parent ended: a process created after the child is not its
// parent.
bool isChildOf(const ProcessEntry& child, const ProcessEntry& parent);

// Names compared as the system does for file names of ASCII letters, without regard to case.
bool sameAsciiName(std::string_view a, std::string_view b);

// The programs whose windows show what other programs do in them, by the name users know them
// by; the string table's id of that name, or 0 for any other program.
int consoleHostNameId(std::string_view imageName);

// The programs running in a console host: the processes it started, and those started by a host
// inside it (a terminal's console, a shell in a shell), in the order of the table. Each such
// program is listed, not what it started in turn: a script's interpreter is the program the user
// ran, its helpers end before it does. ownProcess is never among them.
std::vector<const ProcessEntry*> programsInside(const ProcessTable& processes,
                                                const ProcessEntry& host, std::uint32_t ownProcess);

// The process that serves the windows of every Store app; the app's own window sits inside its
// frame, in another process.
constexpr std::string_view kFrameHostImage = "ApplicationFrameHost.exe";

// What a process of an earlier snapshot was, so that a process that has taken over its id since
// is not taken for it.
struct ProcessIdentity {
  std::string imageName;
  std::uint64_t createdAt = 0;  // 0 when not known
};

// Whether the process now is the one that identity describes: the same file name and, where both
// creation times are known, the same creation time.
bool isSameProcess(const ProcessEntry& now, const ProcessIdentity& identity);

// The processes of that name (matches tells) in the user's session, the timer itself left out. A
// process whose session cannot be read (one run as administrator, to some ways of asking) counts
// as the user's own: opening it tells whether it can be watched. When the timer's own session is
// not known, every session counts.
std::vector<std::uint32_t> processesNamed(const ProcessTable& processes,
                                          const std::function<bool(std::string_view)>& matches,
                                          std::uint32_t ownProcess,
                                          std::optional<std::uint32_t> ownSession);
