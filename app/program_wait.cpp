#include "app/program_wait.h"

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

// The processes a window stands for, with the text of each one's entry.
std::vector<std::pair<const ProcessEntry*, std::string>> meantBy(const ProgramWindow& window,
                                                                 const ProcessTable& processes,
                                                                 std::uint32_t ownProcess) {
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
    return {};
  }
  if (const int hostName = consoleHostNameId(owner->imageName)) {
    std::vector<std::pair<const ProcessEntry*, std::string>> inside;
    for (const ProcessEntry* process : programsInside(processes, *owner, ownProcess))
      inside.emplace_back(
          process, formatText(IDS_MENU_PROGRAM_IN_HOST, {process->imageName, text(hostName)}));
    if (!inside.empty()) return inside;
  }
  return {titled(owner)};
}

}  // namespace

std::vector<ProgramMenuEntry> programMenuEntries(const std::vector<ProgramWindow>& windows,
                                                 const ProcessTable& processes,
                                                 std::uint32_t ownProcess) {
  std::vector<ProgramMenuEntry> entries;
  for (const ProgramWindow& window : windows) {
    if (window.processId == ownProcess) continue;
    for (const auto& [process, entryText] : meantBy(window, processes, ownProcess)) {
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
