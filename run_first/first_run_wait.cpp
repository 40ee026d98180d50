#include "run_first/first_run_wait.h"

#include "common/digits.h"
#include "common/texts.h"

bool FirstRunWait::tick() {
  if (seconds_ < waitMinutes_ * 60) ++seconds_;
  return seconds_ >= waitMinutes_ * 60;
}

std::string FirstRunWait::statusText() const {
  const std::string elapsed = std::to_string(seconds_ / 60) + ":" + zeroPadded(seconds_ % 60, 2);
  return formatText(IDS_STATUS_RUN_FIRST, {name_, elapsed});
}

std::string FirstRunWait::limitReport() const {
  if (waitMinutes_ == 1) return formatText(IDS_RUN_FIRST_LIMIT_ONE_MINUTE, {name_});
  return formatText(IDS_RUN_FIRST_LIMIT, {name_, std::to_string(waitMinutes_)});
}

std::optional<std::string> exitCodeReport(std::string_view name, std::uint32_t exitCode) {
  if (exitCode == 0) return std::nullopt;
  // Small codes are what scripts and programs set themselves; large ones are the system's status
  // codes (0xC000013A: ended with Ctrl+C or its window closed), known by their hexadecimal form.
  const std::string code = exitCode < 0x10000 ? std::to_string(exitCode) : hexadecimal(exitCode);
  return formatText(IDS_RUN_FIRST_EXIT_CODE, {name, code});
}

std::string notStartedReport(std::string_view name, std::string_view reason) {
  return formatText(IDS_RUN_FIRST_NOT_STARTED, {name, reason});
}
