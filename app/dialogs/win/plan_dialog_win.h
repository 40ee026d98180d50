#pragma once
// The dialog "Zeitplan": "Jeden" with a check box for each day, "um" a clock time, the action
// "Bei Ablauf" among those the window offers, "Mit Abfrage", waking the PC for it, and
// "Speichern", "Entfernen" (only for a stored plan) and "Abbrechen". Modal to the main window,
// on the dialog base (Tab, Enter is Speichern, Esc is Abbrechen, the monitor's resolution).
#include <windows.h>

#include <vector>

#include "app/dialogs/dialog_entries.h"
#include "plan/task_scheduler.h"

inline constexpr wchar_t kPlanDialogClass[] = L"TPlanDialog";

// The controls' identifiers, in tab order (Speichern and Abbrechen are IDOK and IDCANCEL).
enum PlanDialogControl : int {
  kPlanFirstDayCheck = 100,  // Mo .. So: kPlanFirstDayCheck + 0 .. 6
  kPlanTimeEdit = 110,
  kPlanActionCombo,
  kPlanAskCheck,
  kPlanWakeCheck,
  kPlanRemoveButton,
  kPlanNote,  // the line about the stored task
};

enum class PlanDialogOutcome { Cancelled, Saved, Removed };

// Shows the dialog filled from entry, offering those actions (in the table's order). Speichern
// saves the plan as the owner's task for the owner's program, Entfernen removes it. A bad time
// or no day is named in a message; where the Task Scheduler refuses, the standard error report
// gives its reason. Either way the dialog stays open.
PlanDialogOutcome runPlanDialog(HWND window, const PlanEntry& entry,
                                const std::vector<PowerActionId>& offered, TaskScheduler& scheduler,
                                const PlanOwner& planOwner);
