#pragma once
// "Zuletzt": the delays and clock times started lately as menu entries, in the window menu's
// submenu and in the icon's menu alike ("0:30", "1:00", then "um 23:00"), newest first. A click
// comes as WM_SYSCOMMAND with the entry's command.
#include <windows.h>

#include <optional>
#include <vector>

#include "app/recent_starts.h"

// What an entry starts: a delay, or the countdown to a clock time.
struct RecentChoice {
  std::optional<Delay> delay;
  std::optional<ClockTime> clockTime;
};

class RecentMenu {
 public:
  // Below the system's own commands, with the low four bits clear, which WM_SYSCOMMAND
  // reserves.
  static constexpr UINT kFirstCommand = 0x0800;
  static constexpr UINT kCommandStep = 0x10;

  // Appends the entries to menu, the delays, a separator, the clock times; a greyed entry that
  // says so where there is none yet. The commands stand for these entries until the next call.
  void append(HMENU menu, const RecentStarts& recent);
  // Empties the menu first (the window menu's submenu, each time it opens).
  void fill(HMENU menu, const RecentStarts& recent);
  // What a command of the entries last appended stands for.
  std::optional<RecentChoice> chosen(UINT command) const;

 private:
  std::vector<RecentChoice> entries_;
};
