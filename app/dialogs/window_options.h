#pragma once
// The choices of "Einstellungen …": when the icon in the notification area shows, whether
// minimising hides the window there, and the notice's lead time and sound. Kept in the settings
// file only where they differ from these defaults.
#include <cstdint>

#include "countdown/power_notice.h"

// "Symbol im Infobereich": "während es zählt" (a countdown or a wait runs), "immer", "nie".
enum class TrayIconMode { WhileActive, Always, Never };

struct WindowOptions {
  TrayIconMode trayIcon = TrayIconMode::WhileActive;
  // "Beim Minimieren in den Infobereich": minimising hides the task bar button and leaves the
  // icon.
  bool minimizeToTray = false;
  // "Hinweis [n] Minuten vorher", kNoticeLeadMinutesMin to kNoticeLeadMinutesMax.
  std::int32_t noticeMinutes = kNoticeLeadMinutesDefault;
  // "Ton beim Hinweis": the system's exclamation sound as the notice opens and at ten seconds.
  bool noticeSound = false;

  bool operator==(const WindowOptions& other) const {
    return trayIcon == other.trayIcon && minimizeToTray == other.minimizeToTray &&
           noticeMinutes == other.noticeMinutes && noticeSound == other.noticeSound;
  }
  bool operator!=(const WindowOptions& other) const { return !(*this == other); }
};
