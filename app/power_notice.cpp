#include "app/power_notice.h"

bool noticeWanted(std::int32_t delaySeconds, bool mitAbfrage, bool shutDown, bool hibernate) {
  return delaySeconds >= kNoticeMinimumDelaySeconds && !mitAbfrage && (shutDown || hibernate);
}
