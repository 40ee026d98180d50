#pragma once
// What the dialogs "Starten um …" and "Zeitplan …" show first and take in: a clock time as
// "/at" reads it, the minute suggested, the plan the dialog opens with, and the window menu's
// entries for the plan and for the program run first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/command_line.h"
#include "plan/schedule_plan.h"
#include "plan/task_scheduler.h"
#include "run_first/run_first.h"

// A clock time as "/at" takes it ("H:MM" or "HH:MM", 0:00 to 23:59), blanks around it allowed.
std::optional<ClockTime> parseClockTime(std::string_view text);

// "HH:MM".
std::string clockTimeText(ClockTime time);

// The whole minute after now, past midnight too: a start at the current minute would come at
// once, as "/at" for it does.
ClockTime nextWholeMinute(ClockTime now);

// What the dialog "Zeitplan" opens with.
struct PlanEntry {
  // The stored plan, or a new one (every day at 23:00); its action and question are always set,
  // from the window's where the plan leaves them to it.
  SchedulePlan plan;
  bool exists = false;  // a task of the plan is stored: "Entfernen" is offered
  int note = 0;         // the text of the line about the stored task; 0 for none
};

// offered: the actions the window offers, in the table's order; chosen: the window's action
// now, asks: its "Mit Abfrage". An action the window does not offer (any more) is replaced by
// the window's, or else by the first offered.
PlanEntry planEntryFor(const std::optional<StoredPlan>& stored,
                       const std::vector<PowerActionId>& offered,
                       std::optional<PowerActionId> chosen, bool asks);

// The window menu's entry for the program run first: "Vor&her ausführen …" without one,
// "Vor&her ausführen … (backup.cmd)" with one; "&" marks the entry's key, and one in the name is
// doubled so that it shows as it is.
std::string runFirstMenuText(const std::optional<RunFirst>& kept);

// The window menu's entry: "&Zeitplan …" without a plan, "&Zeitplan … (Mo–Fr 23:00)" with one,
// noting a moved program or a task that is no plan's any more; "&" marks the entry's key.
std::string planMenuText(const std::optional<StoredPlan>& stored);
