#include "countdown/power_notice.h"

#include "common/digits.h"
#include "common/texts.h"

std::int32_t noticeMinimumDelaySeconds(std::int32_t leadMinutes) {
  return (leadMinutes + kNoticeMinimumMinutesBeyondLead) * 60;
}

bool noticeWanted(std::int32_t delaySeconds, bool unattended, bool mitAbfrage, bool actionChosen,
                  std::int32_t leadMinutes) {
  return (unattended || delaySeconds >= noticeMinimumDelaySeconds(leadMinutes)) && !mitAbfrage &&
         actionChosen;
}

bool noticeOpensAt(std::int64_t secondsShown, std::int32_t leadMinutes, bool firstTick) {
  const std::int64_t lead = std::int64_t{leadMinutes} * 60;
  // A countdown of 0:00 begins inside any lead time and ends a second later: it gets none.
  return secondsShown == lead || (firstTick && secondsShown >= 60 && secondsShown < lead);
}

std::string noticeText(PowerActionId action, std::int64_t seconds) {
  const PowerActionEntry& entry = powerAction(action);
  if (seconds > 60)
    return formatText(entry.noticeMinutes,
                      {std::to_string(seconds / 60) + ":" + zeroPadded(seconds % 60, 2)});
  return formatText(seconds == 1 ? entry.noticeOneSecond : entry.noticeSeconds,
                    {std::to_string(seconds)});
}

std::string noticeAnnouncement(const std::string& text, const std::string& warning) {
  return warning.empty() ? text : text + " " + warning;
}

Rect noticePlace(const Rect& workArea, Size size, int margin) {
  return rectAt(workArea.right - margin - size.width, workArea.bottom - margin - size.height,
                size.width, size.height);
}
