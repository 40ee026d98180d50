#include "app/power_actions.h"

#include <algorithm>

#include "resources/resource_ids.h"

namespace {

constexpr std::uint32_t kPowerOffForced = 12;  // EWX_POWEROFF | EWX_FORCE

bool always(PowerControl&) { return true; }

const std::array<PowerActionEntry, kPowerActionCount> kActions = {{
    {PowerActionId::PowerOff, ControlId::RadioGroup_ShutDownVariante_ShutDown, "poweroff",
     IDS_ASK_SHUTDOWN, IDS_NOTICE_SHUTDOWN_SECONDS, IDS_NOTICE_SHUTDOWN_ONE_SECOND,
     IDS_POWER_OFF_REFUSED, always, 0,
     [](PowerControl& power) { return power.ShutDownWindows(kPowerOffForced); },
     IDS_POWER_OFF_NOT_CARRIED_OUT},
    {PowerActionId::Hibernate, ControlId::RadioGroup_ShutDownVariante_Hibernate, "hibernate",
     IDS_ASK_HIBERNATE, IDS_NOTICE_HIBERNATE_SECONDS, IDS_NOTICE_HIBERNATE_ONE_SECOND,
     IDS_HIBERNATE_REFUSED, [](PowerControl& power) { return power.HibernateAvailable(); },
     IDS_CMD_NO_HIBERNATION, [](PowerControl& power) { return power.EnterSleepState(false); },
     0},
}};

}  // namespace

const std::array<PowerActionEntry, kPowerActionCount>& powerActions() { return kActions; }

const PowerActionEntry& powerAction(PowerActionId id) {
  return *std::find_if(kActions.begin(), kActions.end(),
                       [id](const PowerActionEntry& entry) { return entry.id == id; });
}
