#pragma once
// The icon in the notification area as the window's rules see it: whether it shows, which
// picture it has, and what its tooltip says. The Windows side (app/win/notification_icon_win.h)
// only carries these answers to the shell.
#include <cstdint>
#include <optional>
#include <string>

#include "app/dialogs/window_options.h"
#include "countdown/countdown_view.h"
#include "countdown/power_actions.h"

enum class TrayPicture { Idle, Counting, Waiting };

// Whether the icon shows: as the option says, while a countdown or a wait runs (active) for
// "während es zählt"; and always while the window is hidden there after minimising, which would
// otherwise leave nothing to bring it back by.
bool trayIconShown(TrayIconMode mode, bool active, bool hiddenInTray);

TrayPicture trayPicture(const CountdownState& state);

// What will happen and when: "Ausschalten in 1:23:45" (the action as the idle status line names
// it, now), "Wartet auf ffmpeg.exe", "Wartet auf Ruhe (0:04 von 1:00)"; while idle, the
// program's name and that it is ready.
std::string trayTip(const CountdownState& state, std::optional<PowerActionId> action);

// "1:23:45", "123:04:05", "0:00:01": hours (days counted in), minutes and seconds.
std::string hoursMinutesSeconds(std::int64_t seconds);
