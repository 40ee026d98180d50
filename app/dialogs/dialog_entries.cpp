#include "app/dialogs/dialog_entries.h"

#include <algorithm>
#include "common/digits.h"
#include "common/texts.h"

namespace {

bool isOffered(const std::vector<PowerActionId>& offered, std::optional<PowerActionId> action) {
  return action && std::find(offered.begin(), offered.end(), *action) != offered.end();
}

}  // namespace

std::optional<ClockTime> parseClockTime(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(' ');
  // The command line's own reading of "/at", so that a time typed in the window is one that the
  // switch would take, and the other way round.
  const ParsedCommandLine parsed =
      parseCommandLine({"/at", std::string(text.substr(begin, end - begin + 1))});
  if (parsed.error || !parsed.commands.at) return std::nullopt;
  return ClockTime{parsed.commands.at->hour, parsed.commands.at->minute};
}

std::string clockTimeText(ClockTime time) {
  return zeroPadded(time.hour % 100, 2) + ":" + zeroPadded(time.minute % 100, 2);
}

ClockTime nextWholeMinute(ClockTime now) {
  const int minutes = (now.hour * 60 + now.minute + 1) % (24 * 60);
  return ClockTime{minutes / 60, minutes % 60};
}

PlanEntry planEntryFor(const std::optional<StoredPlan>& stored,
                       const std::vector<PowerActionId>& offered,
                       std::optional<PowerActionId> chosen, bool asks) {
  PlanEntry entry;
  if (stored) {
    entry.exists = true;
    if (stored->plan) entry.plan = stored->plan->plan;
    entry.note = !stored->plan          ? IDS_PLAN_NOTE_NOT_A_PLAN
                 : stored->otherProgram ? IDS_PLAN_NOTE_OTHER_PROGRAM
                                        : 0;
  }
  if (!isOffered(offered, entry.plan.action))
    entry.plan.action = isOffered(offered, chosen) ? chosen
                        : offered.empty()          ? std::nullopt
                                                   : std::optional(offered.front());
  if (entry.plan.ask == AskBeforeActing::Unchanged)
    entry.plan.ask = asks ? AskBeforeActing::Ask : AskBeforeActing::NoAsk;
  return entry;
}

std::string planMenuText(const std::optional<StoredPlan>& stored) {
  if (!stored) return text(IDS_MENU_PLAN);
  if (!stored->plan) return text(IDS_MENU_PLAN_NOT_A_PLAN);
  const SchedulePlan& plan = stored->plan->plan;
  // Days the trigger does not tell are not shown as every day.
  const std::string summary =
      stored->plan->daysKnown ? planSummary(plan) : clockTimeText(plan.time);
  return formatText(stored->otherProgram ? IDS_MENU_PLAN_MOVED : IDS_MENU_PLAN_SHOWN, {summary});
}

std::string runFirstMenuText(const std::optional<RunFirst>& kept) {
  if (!kept) return text(IDS_MENU_RUN_FIRST);
  std::string name;
  for (char c : runFirstName(kept->program)) {
    name += c;
    if (c == '&') name += '&';
  }
  return formatText(IDS_MENU_RUN_FIRST_SHOWN, {name});
}
