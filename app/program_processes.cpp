#include "app/program_processes.h"

#include <algorithm>

#include "common/texts.h"

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct HostName {
  std::string_view imageName;
  int nameId;
};

// The shells and terminals whose window stays when a program started in it ends. The console
// window itself (conhost, or OpenConsole in a terminal) counts too: a window can be reported as
// its.
constexpr HostName kConsoleHosts[] = {
    {"cmd.exe", IDS_HOST_COMMAND_PROMPT},       {"conhost.exe", IDS_HOST_COMMAND_PROMPT},
    {"powershell.exe", IDS_HOST_POWERSHELL},    {"pwsh.exe", IDS_HOST_POWERSHELL},
    {"WindowsTerminal.exe", IDS_HOST_TERMINAL}, {"OpenConsole.exe", IDS_HOST_TERMINAL},
};

bool isConsoleHost(const ProcessEntry& process) {
  return consoleHostNameId(process.imageName) != 0;
}

// Collects the programs inside host; depth bounds a chain of parents that ids reused in a loop
// (where creation times are unknown) could make endless.
void collectInside(const ProcessTable& processes, const ProcessEntry& host,
                   std::uint32_t ownProcess, int depth, std::vector<const ProcessEntry*>& found) {
  if (depth > 16) return;
  for (const ProcessEntry& process : processes) {
    if (process.processId == host.processId || !isChildOf(process, host)) continue;
    if (isConsoleHost(process)) {
      collectInside(processes, process, ownProcess, depth + 1, found);
      continue;
    }
    if (process.processId == ownProcess) continue;
    if (std::find(found.begin(), found.end(), &process) == found.end()) found.push_back(&process);
  }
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

int consoleHostNameId(std::string_view imageName) {
  for (const HostName& host : kConsoleHosts)
    if (sameAsciiName(host.imageName, imageName)) return host.nameId;
  return 0;
}

std::vector<const ProcessEntry*> programsInside(const ProcessTable& processes,
                                                const ProcessEntry& host,
                                                std::uint32_t ownProcess) {
  std::vector<const ProcessEntry*> found;
  collectInside(processes, host, ownProcess, 0, found);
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
