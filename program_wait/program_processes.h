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

// What a program is to a console window.
enum class ConsoleRole {
  None,
  Shell,        // cmd.exe, powershell.exe, pwsh.exe: what users run programs in
  ConsoleHost,  // conhost.exe, OpenConsole.exe: serves one console
  Terminal,     // WindowsTerminal.exe: shows the windows of many consoles
};

// A console host or terminal never ends when a program in it does, so it is never what to wait
// for; a shell is, while nothing runs in it.
struct ConsoleProgram {
  ConsoleRole role = ConsoleRole::None;
  int nameId = 0;  // the string table's id of the name users know it by; 0 for other programs
};
ConsoleProgram consoleProgram(std::string_view imageName);

// A program running in a shell, and the innermost shell it runs in.
struct ProgramInConsole {
  const ProcessEntry* program;
  const ProcessEntry* shell;
};

// The programs running in a shell: the processes it started, and those started by a shell or
// host inside it, in the order of the table, each with the innermost shell it runs in. Each such
// program is listed, not what it started in turn: a script's interpreter is the program the user
// ran, its helpers end before it does. Neither ownProcess nor a process without an image name is
// among them.
std::vector<ProgramInConsole> programsInside(const ProcessTable& processes,
                                             const ProcessEntry& shell, std::uint32_t ownProcess);

// What the window of a console host or terminal (host) may show: the shells, and the programs
// run without a shell, that host started itself or through a host of its own, then the shells
// handed over to it, in the order of the table. windowOwners are the processes of the windows
// listed. ownProcess is never among them.
std::vector<const ProcessEntry*> consolesShownBy(const ProcessTable& processes,
                                                 const ProcessEntry& host,
                                                 const std::vector<std::uint32_t>& windowOwners,
                                                 std::uint32_t ownProcess);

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
