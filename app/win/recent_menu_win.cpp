#include "app/win/recent_menu_win.h"

#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "resources/resource_ids.h"

void RecentMenu::append(HMENU menu, const RecentStarts& recent) {
  entries_.clear();
  if (recent.empty()) {
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, wideText(IDS_MENU_RECENT_NONE).c_str());
    return;
  }
  // Without keys of their own ("&"): the arrow keys and Enter reach them.
  for (const Delay& delay : recent.delays()) {
    AppendMenuW(menu, MF_STRING, kFirstCommand + kCommandStep * entries_.size(),
                widen(recentDelayText(delay)).c_str());
    entries_.push_back(RecentChoice{delay, std::nullopt});
  }
  if (!recent.delays().empty() && !recent.clockTimes().empty())
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (const ClockTime& time : recent.clockTimes()) {
    AppendMenuW(menu, MF_STRING, kFirstCommand + kCommandStep * entries_.size(),
                widen(recentClockTimeText(time)).c_str());
    entries_.push_back(RecentChoice{std::nullopt, time});
  }
}

void RecentMenu::fill(HMENU menu, const RecentStarts& recent) {
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  append(menu, recent);
}

std::optional<RecentChoice> RecentMenu::chosen(UINT command) const {
  if (command < kFirstCommand || (command - kFirstCommand) % kCommandStep) return std::nullopt;
  const std::size_t index = (command - kFirstCommand) / kCommandStep;
  if (index >= entries_.size()) return std::nullopt;
  return entries_[index];
}
