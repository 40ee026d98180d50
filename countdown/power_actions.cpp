#include "countdown/power_actions.h"

#include <algorithm>

#include "common/texts.h"
#include "resources/resource_ids.h"

namespace {

// ExitWindowsEx's flags; the power routines take the forced path of newer systems for both.
constexpr std::uint32_t kPowerOffForced = 12;  // EWX_POWEROFF | EWX_FORCE
constexpr std::uint32_t kRestartForced = 6;    // EWX_REBOOT | EWX_FORCE

bool always(PowerControl&) { return true; }

// How long after the system accepted an action that ends the session the program, still
// running, reports that it was held up; and how long the lock may take to be reported.
constexpr std::int32_t kSessionEndSeconds = 120;
constexpr std::int32_t kLockSeconds = 10;

const std::array<PowerActionEntry, kPowerActionCount> kActions = {{
    {PowerActionId::PowerOff,
     PowerActionOption{OptionButton::ShutDown, "RadioGroup_ShutDownVariante_ShutDown", true},
     "poweroff", IDS_ACTION_POWER_OFF, IDS_MENU_ACTION_POWER_OFF, IDS_ASK_SHUTDOWN,
     IDS_NOTICE_SHUTDOWN_SECONDS, IDS_NOTICE_SHUTDOWN_ONE_SECOND, IDS_POWER_OFF_REFUSED, always, 0,
     [](PowerControl& power) { return power.ShutDownWindows(kPowerOffForced); },
     IDS_POWER_OFF_NOT_CARRIED_OUT, kSessionEndSeconds, true, IDS_POWER_OFF_HELD_FOR_OTHER_USER,
     IDS_NOTICE_SHUTDOWN_MINUTES},
    {PowerActionId::Hibernate,
     PowerActionOption{OptionButton::Hibernate, "RadioGroup_ShutDownVariante_Hibernate", false},
     "hibernate", IDS_ACTION_HIBERNATE, IDS_MENU_ACTION_HIBERNATE, IDS_ASK_HIBERNATE,
     IDS_NOTICE_HIBERNATE_SECONDS, IDS_NOTICE_HIBERNATE_ONE_SECOND, IDS_HIBERNATE_REFUSED,
     [](PowerControl& power) { return power.HibernateAvailable(); }, IDS_CMD_NO_HIBERNATION,
     [](PowerControl& power) { return power.EnterSleepState(false); }, 0, 0, false, 0,
     IDS_NOTICE_HIBERNATE_MINUTES},
    {PowerActionId::Sleep, std::nullopt, "sleep", IDS_ACTION_SLEEP, IDS_MENU_ACTION_SLEEP,
     IDS_ASK_SLEEP, IDS_NOTICE_SLEEP_SECONDS, IDS_NOTICE_SLEEP_ONE_SECOND, IDS_SLEEP_REFUSED,
     [](PowerControl& power) { return power.SuspendAvailable(); }, IDS_CMD_NO_SLEEP,
     [](PowerControl& power) { return power.EnterSleepState(true); }, 0, 0, false, 0,
     IDS_NOTICE_SLEEP_MINUTES},
    {PowerActionId::Restart, std::nullopt, "restart", IDS_ACTION_RESTART, IDS_MENU_ACTION_RESTART,
     IDS_ASK_RESTART, IDS_NOTICE_RESTART_SECONDS, IDS_NOTICE_RESTART_ONE_SECOND,
     IDS_RESTART_REFUSED, always, 0,
     [](PowerControl& power) { return power.ShutDownWindows(kRestartForced); }, IDS_NOT_RESTARTED,
     kSessionEndSeconds, true, IDS_RESTART_HELD_FOR_OTHER_USER, IDS_NOTICE_RESTART_MINUTES},
    {PowerActionId::LogOff, std::nullopt, "logoff", IDS_ACTION_LOG_OFF, IDS_MENU_ACTION_LOG_OFF,
     IDS_ASK_LOG_OFF, IDS_NOTICE_LOG_OFF_SECONDS, IDS_NOTICE_LOG_OFF_ONE_SECOND,
     IDS_LOG_OFF_REFUSED, always, 0, [](PowerControl& power) { return power.LogOff(); },
     IDS_NOT_LOGGED_OFF, kSessionEndSeconds, false, 0, IDS_NOTICE_LOG_OFF_MINUTES},
    {PowerActionId::Lock, std::nullopt, "lock", IDS_ACTION_LOCK, IDS_MENU_ACTION_LOCK, IDS_ASK_LOCK,
     IDS_NOTICE_LOCK_SECONDS, IDS_NOTICE_LOCK_ONE_SECOND, IDS_LOCK_REFUSED, always, 0,
     [](PowerControl& power) { return power.LockWorkStation(); }, IDS_NOT_LOCKED, kLockSeconds,
     false, 0, IDS_NOTICE_LOCK_MINUTES},
    // The displays go off and the PC runs on (a download goes on); the first mouse move or key
    // press turns them on again. Nothing is forced, and nothing tells whether it came.
    {PowerActionId::DisplayOff, std::nullopt, "displayoff", IDS_ACTION_DISPLAY_OFF,
     IDS_MENU_ACTION_DISPLAY_OFF, IDS_ASK_DISPLAY_OFF, IDS_NOTICE_DISPLAY_OFF_SECONDS,
     IDS_NOTICE_DISPLAY_OFF_ONE_SECOND, IDS_DISPLAY_OFF_REFUSED, always, 0,
     [](PowerControl& power) { return power.TurnDisplaysOff(); }, 0, 0, false, 0,
     IDS_NOTICE_DISPLAY_OFF_MINUTES},
}};

// ASCII only: no switch name has letters beyond ASCII.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const std::array<PowerActionEntry, kPowerActionCount>& powerActions() { return kActions; }

std::size_t powerActionIndex(PowerActionId id) {
  return static_cast<std::size_t>(
      std::find_if(kActions.begin(), kActions.end(),
                   [id](const PowerActionEntry& entry) { return entry.id == id; }) -
      kActions.begin());
}

const PowerActionEntry& powerAction(PowerActionId id) { return kActions[powerActionIndex(id)]; }

std::optional<PowerActionId> powerActionNamed(std::string_view name) {
  for (const PowerActionEntry& entry : kActions) {
    if (std::equal(name.begin(), name.end(), entry.switchName.begin(), entry.switchName.end(),
                   [](char a, char b) { return asciiLower(a) == asciiLower(b); }))
      return entry.id;
  }
  return std::nullopt;
}

std::string idleStatusText(std::optional<PowerActionId> chosen) {
  if (!chosen || powerAction(*chosen).option) return text(IDS_STATUS_IDLE);
  return formatText(IDS_STATUS_AT_EXPIRY, {text(powerAction(*chosen).menuItem)});
}
