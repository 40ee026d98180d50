#include "command_line/week_days.h"

#include <algorithm>

namespace {

constexpr std::string_view kDayNames[kDaysPerWeek] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<int> dayIndex(std::string_view name) {
  for (int i = 0; i < kDaysPerWeek; ++i) {
    const std::string_view day = kDayNames[i];
    if (name.size() == day.size() && asciiLower(name[0]) == asciiLower(day[0]) &&
        asciiLower(name[1]) == asciiLower(day[1]))
      return i;
  }
  return std::nullopt;
}

}  // namespace

std::string_view weekDayName(int day) { return kDayNames[day]; }

std::optional<WeekDays> parseWeekDays(std::string_view text) {
  WeekDays days{};
  bool any = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, end - start);
    const std::size_t dash = item.find('-');
    const std::optional<int> first = dayIndex(item.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : dayIndex(item.substr(dash + 1));
    if (!first || !last) return std::nullopt;
    for (int day = *first;; day = (day + 1) % kDaysPerWeek) {
      days[static_cast<std::size_t>(day)] = true;
      if (day == *last) break;
    }
    any = true;
    start = end + 1;
  }
  if (!any) return std::nullopt;
  return days;
}

std::string weekDaysText(const WeekDays& days) {
  std::string result;
  const auto add = [&result](const std::string& part) {
    result += (result.empty() ? "" : ", ") + part;
  };
  for (int day = 0; day < kDaysPerWeek;) {
    if (!days[static_cast<std::size_t>(day)]) {
      ++day;
      continue;
    }
    int last = day;
    while (last + 1 < kDaysPerWeek && days[static_cast<std::size_t>(last + 1)]) ++last;
    // Three days or more in a row read as a range; two as a pair.
    if (last - day >= 2) {
      add(std::string(kDayNames[day]) + "–" + std::string(kDayNames[last]));
    } else {
      for (int d = day; d <= last; ++d) add(std::string(kDayNames[d]));
    }
    day = last + 1;
  }
  return result;
}

