#include "app/notification_icon.h"

#include "common/digits.h"
#include "common/texts.h"
#include "quiet_wait/quiet_wait.h"

bool trayIconShown(TrayIconMode mode, bool active, bool hiddenInTray) {
  if (hiddenInTray || mode == TrayIconMode::Always) return true;
  return mode == TrayIconMode::WhileActive && active;
}

TrayPicture trayPicture(const CountdownState& state) {
  switch (state.activity) {
    case CountdownActivity::Counting:
      return TrayPicture::Counting;
    case CountdownActivity::WaitingForProgram:
    case CountdownActivity::WaitingForQuiet:
      return TrayPicture::Waiting;
    case CountdownActivity::Idle:
      break;
  }
  return TrayPicture::Idle;
}

std::string hoursMinutesSeconds(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  return std::to_string(seconds / 3600) + ":" + zeroPadded(seconds / 60 % 60, 2) + ":" +
         zeroPadded(seconds % 60, 2);
}

std::string trayTip(const CountdownState& state, std::optional<PowerActionId> action) {
  switch (state.activity) {
    case CountdownActivity::Counting: {
      const std::string left = hoursMinutesSeconds(state.secondsLeft);
      if (!action) return formatText(IDS_TIP_COUNTING_NO_ACTION, {left});
      return formatText(IDS_TIP_COUNTING, {text(powerAction(*action).menuItem), left});
    }
    case CountdownActivity::WaitingForProgram:
      return formatText(IDS_TIP_WAITING, {state.program});
    case CountdownActivity::WaitingForQuiet:
      return formatText(IDS_TIP_QUIET, {durationText(state.quietMs),
                                        durationText(std::uint64_t(state.quietMinutes) * 60000)});
    case CountdownActivity::Idle:
      break;
  }
  return text(IDS_TIP_IDLE);
}
