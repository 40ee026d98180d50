#include "program_wait/program_processes.h"

#include <algorithm>

#include "common/texts.h"

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct KnownConsoleProgram {
  std::string_view imageName;
  ConsoleProgram program;
};

// How console windows are made up on current Windows, as Microsoft and its terminal team describe
// it:
// - A console program started without a console (from Start, Run, Explorer or any CreateProcess)
//   gets the inbox conhost.exe, started by its own console start-up, which stays in the process
//   tree for the console's life even when it hands the console over to a terminal (the terminal
//   team's design note "Default Terminal Choice in Windows OS", #492 of microsoft/terminal; their
//   pull request #10415 names the chain "CMD --> Conhost (inbox) --> OpenConsole (WT Package) -->
//   Terminal (WT Package)"). A classic console window is reported (GetWindowThreadProcessId) as
//   the shell's, its first client; Microsoft does not document that, and a window reported as
//   conhost.exe's would lead to the shell all the same, as a console handed over.
// - Since Windows 11 22H2 "Let Windows decide" hands such a console to Windows Terminal:
//   OpenConsole.exe, started as a COM server, takes the connection and Windows Terminal shows it
//   as a tab. The shell stays a child of whoever started it (Explorer); OpenConsole.exe and
//   WindowsTerminal.exe are not its parents.
// - A tab opened in the terminal is WindowsTerminal.exe -> OpenConsole.exe, shell, a pair per tab;
//   since Terminal 1.18 every window of the terminal is one WindowsTerminal.exe process (pull
//   request #14843, "One process to rule them all").
// - A console in a pseudoconsole (a terminal's tab) has a window only "for message queue
//   purposes", never shown (GetConsoleWindow's documentation), so the window shown is the
//   terminal's.
constexpr KnownConsoleProgram kConsolePrograms[] = {
    {"cmd.exe", {ConsoleRole::Shell, IDS_HOST_COMMAND_PROMPT}},
    {"powershell.exe", {ConsoleRole::Shell, IDS_HOST_POWERSHELL}},
    {"pwsh.exe", {ConsoleRole::Shell, IDS_HOST_POWERSHELL}},
    {"conhost.exe", {ConsoleRole::ConsoleHost, IDS_HOST_COMMAND_PROMPT}},
    {"OpenConsole.exe", {ConsoleRole::ConsoleHost, IDS_HOST_TERMINAL}},
    {"WindowsTerminal.exe", {ConsoleRole::Terminal, IDS_HOST_TERMINAL}},
};

ConsoleRole roleOf(const ProcessEntry& process) { return consoleProgram(process.imageName).role; }

bool isHost(ConsoleRole role) {
  return role == ConsoleRole::ConsoleHost || role == ConsoleRole::Terminal;
}

// A chain of parents that ids reused in a loop (where creation times are unknown) could make
// endless; no real console nests deeper.
constexpr int kMaxDepth = 16;

template <typename T>
void addOnce(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void collectInside(const ProcessTable& processes, const ProcessEntry& parent,
                   const ProcessEntry& shell, std::uint32_t ownProcess, int depth,
                   std::vector<ProgramInConsole>& found) {
  if (depth > kMaxDepth) return;
  for (const ProcessEntry& process : processes) {
    if (!isChildOf(process, parent)) continue;
    const ConsoleRole role = roleOf(process);
    if (role == ConsoleRole::Shell) {
      collectInside(processes, process, process, ownProcess, depth + 1, found);
    } else if (isHost(role)) {
      collectInside(processes, process, shell, ownProcess, depth + 1, found);
    } else if (process.processId != ownProcess && !process.imageName.empty()) {
      const bool listed = std::any_of(found.begin(), found.end(), [&](const ProgramInConsole& p) {
        return p.program == &process;
      });
      if (!listed) found.push_back(ProgramInConsole{&process, &shell});
    }
  }
}

// The shells and programs a host started itself, or through a host it started (a terminal's
// OpenConsole.exe of a tab).
void collectShown(const ProcessTable& processes, const ProcessEntry& host, std::uint32_t ownProcess,
                  int depth, std::vector<const ProcessEntry*>& found) {
  if (depth > kMaxDepth) return;
  for (const ProcessEntry& process : processes) {
    if (!isChildOf(process, host)) continue;
    if (isHost(roleOf(process)))
      collectShown(processes, process, ownProcess, depth + 1, found);
    else if (process.processId != ownProcess && !process.imageName.empty())
      addOnce(found, &process);
  }
}

bool hasConsoleOfItsOwn(const ProcessTable& processes, const ProcessEntry& shell) {
  return std::any_of(processes.begin(), processes.end(), [&](const ProcessEntry& process) {
    return roleOf(process) == ConsoleRole::ConsoleHost && isChildOf(process, shell);
  });
}

}  // namespace

const ProcessEntry* findProcess(const ProcessTable& processes, std::uint32_t processId) {
  const auto found = std::find_if(processes.begin(), processes.end(),
                                  [&](const ProcessEntry& p) { return p.processId == processId; });
  return found == processes.end() ? nullptr : &*found;
}

bool isChildOf(const ProcessEntry& child, const ProcessEntry& parent) {
  if (child.parentId != parent.processId || child.processId == parent.processId) return false;
  const bool timesKnown = child.createdAt != 0 && parent.createdAt != 0;
  return !timesKnown || child.createdAt >= parent.createdAt;
}

bool sameAsciiName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

ConsoleProgram consoleProgram(std::string_view imageName) {
  for (const KnownConsoleProgram& known : kConsolePrograms)
    if (sameAsciiName(known.imageName, imageName)) return known.program;
  return {};
}

std::vector<ProgramInConsole> programsInside(const ProcessTable& processes,
                                             const ProcessEntry& shell, std::uint32_t ownProcess) {
  std::vector<ProgramInConsole> found;
  collectInside(processes, shell, shell, ownProcess, 0, found);
  return found;
}

std::vector<const ProcessEntry*> consolesShownBy(const ProcessTable& processes,
                                                 const ProcessEntry& host,
                                                 const std::vector<std::uint32_t>& windowOwners,
                                                 std::uint32_t ownProcess) {
  std::vector<const ProcessEntry*> found;
  collectShown(processes, host, ownProcess, 0, found);
  // The shells handed over to a terminal are not its children, and the console in between does
  // not name them (the inbox conhost.exe is the shell's child, OpenConsole.exe a COM server's).
  // What marks them is a console of their own (a console host child) without a window of their
  // own: a shell whose console shows as a classic window owns that window, which is listed. One
  // started inside another console (a shell's "start cmd") with a console of its own is a tab of
  // its own too, so it is not ruled out. Only shells of the host's session count: a process of
  // the user's own session is always known by its session (the terminal services list every one
  // of them, those run as administrator included), another user's or a service's is not.
  // This may take in too much, never the terminal itself: a shell with a hidden console (a
  // script that a program or a scheduled task runs in the user's session without a window), or
  // one whose classic window is not listed (on another virtual desktop), is offered as if it ran
  // in the terminal; and with one terminal process for all its windows, every window of it
  // offers every shell handed over to any of them (each once, under the first).
  for (const ProcessEntry& process : processes) {
    if (roleOf(process) != ConsoleRole::Shell || process.processId == ownProcess) continue;
    const bool ownsWindow = std::find(windowOwners.begin(), windowOwners.end(),
                                      process.processId) != windowOwners.end();
    const bool hostSession = !host.session || process.session == host.session;
    if (!ownsWindow && hostSession && hasConsoleOfItsOwn(processes, process))
      addOnce(found, &process);
  }
  return found;
}

bool isSameProcess(const ProcessEntry& now, const ProcessIdentity& identity) {
  if (!sameAsciiName(now.imageName, identity.imageName)) return false;
  return now.createdAt == 0 || identity.createdAt == 0 || now.createdAt == identity.createdAt;
}

std::vector<std::uint32_t> processesNamed(const ProcessTable& processes,
                                          const std::function<bool(std::string_view)>& matches,
                                          std::uint32_t ownProcess,
                                          std::optional<std::uint32_t> ownSession) {
  std::vector<std::uint32_t> found;
  for (const ProcessEntry& process : processes) {
    if (process.processId == ownProcess || !matches(process.imageName)) continue;
    const bool ownSessionOrUnknown =
        !ownSession || !process.session || *process.session == *ownSession;
    if (ownSessionOrUnknown) found.push_back(process.processId);
  }
  return found;
}
