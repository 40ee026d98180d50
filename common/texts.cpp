#include "common/texts.h"

namespace {
TextSource installedSource = nullptr;
}  // namespace

void setTextSource(TextSource source) { installedSource = source; }

std::string text(int id) {
  std::string found = installedSource ? installedSource(id) : std::string();
  return found.empty() ? "#" + std::to_string(id) : found;
}

std::string formatText(int id, std::initializer_list<std::string_view> arguments) {
  return fillPlaceholders(text(id), arguments);
}

std::string fillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> arguments) {
  std::string result;
  result.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const std::size_t number = static_cast<std::size_t>(next - '0');
    if (pattern[i] == '%' && next >= '1' && next <= '9' && number <= arguments.size()) {
      result += *(arguments.begin() + (number - 1));
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}
