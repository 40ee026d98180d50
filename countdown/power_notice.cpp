#include "countdown/power_notice.h"

#include "common/texts.h"

bool noticeWanted(std::int32_t delaySeconds, bool unattended, bool mitAbfrage, bool actionChosen) {
  return (unattended || delaySeconds >= kNoticeMinimumDelaySeconds) && !mitAbfrage && actionChosen;
}

std::string noticeText(PowerActionId action, std::int32_t seconds) {
  const PowerActionEntry& entry = powerAction(action);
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
