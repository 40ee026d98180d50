#include "program_wait/program_wait.h"

#include <algorithm>

#include "common/texts.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters that a file name cannot hold, or that would name a folder or a pattern.
bool allowedInFileName(char c) {
  return static_cast<unsigned char>(c) >= 32 &&
         std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos;
}

// The first count characters of a UTF-8 text, never cutting a character in two.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

std::size_t characterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::optional<ProgramTarget> programTarget(std::string_view text) {
  if (text.empty() || text.size() > 255) return std::nullopt;
  if (std::all_of(text.begin(), text.end(), isDigit)) {
    std::uint64_t id = 0;
    for (char c : text) {
      id = id * 10 + static_cast<std::uint64_t>(c - '0');
      if (id > 0xFFFFFFFFu) return std::nullopt;
    }
    if (id == 0) return std::nullopt;  // the system's idle process, never a program
    return ProgramTarget{{}, static_cast<std::uint32_t>(id)};
  }
  if (!std::all_of(text.begin(), text.end(), allowedInFileName) || text.front() == '.' ||
      text.back() == '.' || text.front() == ' ' || text.back() == ' ')
    return std::nullopt;
  std::string name(text);
  if (name.find('.') == std::string::npos) name += ".exe";
  return ProgramTarget{name, 0};
}

namespace {

std::string shortTitle(const std::string& title) {
  if (characterCount(title) <= kMaxMenuTitleLength) return title;
  return firstCharacters(title, kMaxMenuTitleLength - 1) + "…";
}

using MeantProcesses = std::vector<std::pair<const ProcessEntry*, std::string>>;

// The app whose core window has left the frame: the process of the top-level core windows with the
// frame's title, when they all belong to one process other than the frame's host; when two apps'
// windows have that title, which one the frame holds cannot be told.
const ProcessEntry* detachedApp(const ProgramWindow& frame, const ProcessTable& processes,
                                const std::vector<TopLevelCoreWindow>& coreWindows) {
  std::optional<std::uint32_t> app;
  for (const TopLevelCoreWindow& core : coreWindows) {
    if (core.processId == frame.processId || core.title != frame.title) continue;
    if (app && *app != core.processId) return nullptr;
    app = core.processId;
  }
  return app ? findProcess(processes, *app) : nullptr;
}

// The processes a window stands for, with the text of each one's entry.
MeantProcesses meantBy(const ProgramWindow& window, const ProcessTable& processes,
                       std::uint32_t ownProcess, const std::vector<std::uint32_t>& windowOwners,
                       const std::vector<TopLevelCoreWindow>& coreWindows) {
  const ProcessEntry* owner = findProcess(processes, window.processId);
  if (!owner || owner->imageName.empty()) return {};
  const auto titled = [&](const ProcessEntry* process) {
    return std::make_pair(
        process, formatText(IDS_MENU_PROGRAM, {shortTitle(window.title), process->imageName}));
  };
  if (sameAsciiName(owner->imageName, kFrameHostImage)) {
    for (std::uint32_t app : window.coreWindowProcesses)
      if (app != owner->processId)
        if (const ProcessEntry* process = findProcess(processes, app)) return {titled(process)};
    if (const ProcessEntry* app = detachedApp(window, processes, coreWindows)) return {titled(app)};
    return {};
  }
  const ConsoleProgram console = consoleProgram(owner->imageName);
  if (console.role == ConsoleRole::None) return {titled(owner)};
  const std::vector<const ProcessEntry*> shown =
      console.role == ConsoleRole::Shell
          ? std::vector<const ProcessEntry*>{owner}
          : consolesShownBy(processes, *owner, windowOwners, ownProcess);
  MeantProcesses meant;
  const auto inHost = [&](const ProcessEntry* program, int hostName) {
    meant.emplace_back(program,
                       formatText(IDS_MENU_PROGRAM_IN_HOST, {program->imageName, text(hostName)}));
  };
  for (const ProcessEntry* shownProcess : shown) {
    if (consoleProgram(shownProcess->imageName).role != ConsoleRole::Shell) {
      inHost(shownProcess, console.nameId);  // run by the terminal without a shell
      continue;
    }
    const std::vector<ProgramInConsole> inside =
        programsInside(processes, *shownProcess, ownProcess);
    if (inside.empty()) meant.push_back(titled(shownProcess));
    for (const ProgramInConsole& program : inside)
      inHost(program.program, consoleProgram(program.shell->imageName).nameId);
  }
  return meant;
}

}  // namespace

std::vector<ProgramMenuEntry> programMenuEntries(
    const std::vector<ProgramWindow>& windows, const ProcessTable& processes,
    std::uint32_t ownProcess, const std::vector<TopLevelCoreWindow>& coreWindows) {
  std::vector<std::uint32_t> windowOwners;
  for (const ProgramWindow& window : windows) windowOwners.push_back(window.processId);
  std::vector<ProgramMenuEntry> entries;
  for (const ProgramWindow& window : windows) {
    if (window.processId == ownProcess) continue;
    for (const auto& [process, entryText] :
         meantBy(window, processes, ownProcess, windowOwners, coreWindows)) {
      if (process->processId == ownProcess) continue;
      const std::uint32_t processId = process->processId;  // a lambda cannot capture a binding
      const bool listed =
          std::any_of(entries.begin(), entries.end(),
                      [processId](const ProgramMenuEntry& e) { return e.processId == processId; });
      if (!listed)
        entries.push_back(ProgramMenuEntry{process->processId, process->imageName, entryText,
                                           process->createdAt});
    }
  }
  return entries;
}
