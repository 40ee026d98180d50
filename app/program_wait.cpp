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

std::vector<ProgramMenuEntry> programMenuEntries(const std::vector<ProgramWindow>& windows,
                                                 std::uint32_t ownProcess) {
  std::vector<ProgramMenuEntry> entries;
  for (const ProgramWindow& window : windows) {
    if (window.processId == ownProcess) continue;
    const bool listed = std::any_of(entries.begin(), entries.end(), [&](const ProgramMenuEntry& e) {
      return e.processId == window.processId;
    });
    if (listed) continue;
    std::string title = window.title;
    if (characterCount(title) > kMaxMenuTitleLength)
      title = firstCharacters(title, kMaxMenuTitleLength - 1) + "…";
    entries.push_back(ProgramMenuEntry{window.processId, window.imageName,
                                       formatText(IDS_MENU_PROGRAM, {title, window.imageName})});
  }
  return entries;
}
