#include "app/dialogs/win/plan_dialog_win.h"

#include <iterator>
#include <string>

#include "app/dialogs/win/dialog_base_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"

namespace {

constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// A check box whose sentence is wider than the column at every resolution: two lines, the box
// beside the first.
constexpr DWORD kTwoLineCheck = kDialogCheck | BS_MULTILINE | BS_TOP;
constexpr int kDayLeft = 86;  // the column of the fields, right of the labels
constexpr int kDayStep = 46;
constexpr int kDayWidth = 42;

constexpr DialogControl day(int index) {
  return DialogControl{
      kPlanFirstDayCheck + index,
      L"BUTTON",
      0,
      kDialogCheck | (index == 0 ? WS_GROUP : 0),
      {kDayLeft + kDayStep * index, 12, kDayLeft + kDayStep * index + kDayWidth, 34}};
}

// In tab order. The combo box's rectangle holds its list when it drops down.
const DialogControl kPlaces[] = {
    {kDialogStatic, L"STATIC", IDS_PLAN_EVERY, kDialogLabel, {12, 16, 82, 34}},
    day(0),
    day(1),
    day(2),
    day(3),
    day(4),
    day(5),
    day(6),
    {kDialogStatic, L"STATIC", IDS_PLAN_AT, kDialogLabel, {12, 46, 82, 64}},
    {kPlanTimeEdit, L"EDIT", 0, ES_CENTER | kDialogEdit | WS_GROUP, {86, 42, 146, 64}},
    {kDialogStatic, L"STATIC", IDS_DIALOG_CLOCK_UNIT, kDialogText, {152, 46, 192, 64}},
    {kDialogStatic, L"STATIC", IDS_PLAN_ACTION, kDialogLabel, {12, 76, 82, 94}},
    {kPlanActionCombo, L"COMBOBOX", 0, kCombo, {86, 72, 246, 232}},
    {kPlanAskCheck, L"BUTTON", IDS_PLAN_ASK, kDialogCheck, {86, 102, 300, 124}},
    {kPlanWakeCheck, L"BUTTON", IDS_PLAN_WAKE, kTwoLineCheck, {86, 128, 428, 162}},
    {kPlanNote, L"STATIC", 0, kDialogText, {12, 172, 428, 204}},
    {kPlanRemoveButton, L"BUTTON", IDS_PLAN_REMOVE, kDialogButton | WS_GROUP, {12, 214, 98, 242}},
    {IDOK, L"BUTTON", IDS_PLAN_SAVE, BS_DEFPUSHBUTTON | WS_TABSTOP, {248, 214, 334, 242}},
    {IDCANCEL, L"BUTTON", IDS_DIALOG_CANCEL, kDialogButton, {342, 214, 428, 242}},
};

constexpr DialogFrame kFrame{kPlanDialogClass, IDS_PLAN_TITLE, SIZE{440, 254},
                             IDS_PLAN_DIALOG_FAILED};

class PlanDialog final : public DialogBase {
 public:
  PlanDialog(HWND owner, const PlanEntry& entry, const std::vector<PowerActionId>& offered,
             TaskScheduler& scheduler, const PlanOwner& planOwner)
      : DialogBase(owner, kFrame, {std::begin(kPlaces), std::end(kPlaces)}),
        entry_(entry),
        offered_(offered),
        scheduler_(scheduler),
        planOwner_(planOwner) {}

  PlanDialogOutcome run() {
    switch (runModal(kPlanFirstDayCheck)) {
      case IDOK:
        return PlanDialogOutcome::Saved;
      case kPlanRemoveButton:
        return PlanDialogOutcome::Removed;
      default:
        return PlanDialogOutcome::Cancelled;
    }
  }

 private:
  void fillControls() override;
  void onCommand(int id, WORD code) override;
  // The plan as entered; nothing, after a message that names what is wrong.
  std::optional<SchedulePlan> entered();

  PlanEntry entry_;
  std::vector<PowerActionId> offered_;
  TaskScheduler& scheduler_;
  PlanOwner planOwner_;
};

void PlanDialog::fillControls() {
  const SchedulePlan& plan = entry_.plan;
  for (int day = 0; day < kDaysPerWeek; ++day) {
    // The days' names are the ones the window menu's entry and "/days" use.
    setItemText(kPlanFirstDayCheck + day, widen(std::string(weekDayName(day))));
    setChecked(kPlanFirstDayCheck + day, plan.days[static_cast<std::size_t>(day)]);
  }
  setItemText(kPlanTimeEdit, widen(clockTimeText(plan.time)));
  const HWND combo = item(kPlanActionCombo);
  for (const PowerActionId action : offered_) {
    const LRESULT index =
        SendMessageW(combo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(wideText(powerAction(action).menuItem).c_str()));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index),
                 static_cast<LPARAM>(powerActionIndex(action)));
    if (plan.action == action) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  setChecked(kPlanAskCheck, plan.ask == AskBeforeActing::Ask);
  setChecked(kPlanWakeCheck, plan.wake);
  if (entry_.note) setItemText(kPlanNote, wideText(entry_.note));
  // Nothing to remove: the button is neither shown nor reached with Tab (the dialog manager's
  // Tab goes to the next control that is "visible, not disabled, and has the WS_TABSTOP style",
  // as Microsoft documents GetNextDlgTabItem).
  if (!entry_.exists) {
    ShowWindow(item(kPlanRemoveButton), SW_HIDE);
    EnableWindow(item(kPlanRemoveButton), FALSE);
  }
}

std::optional<SchedulePlan> PlanDialog::entered() {
  // What the dialog does not show (a "/run" of the stored plan) stays as it was.
  SchedulePlan plan = entry_.plan;
  plan.action.reset();
  bool anyDay = false;
  for (int day = 0; day < kDaysPerWeek; ++day) {
    plan.days[static_cast<std::size_t>(day)] = checked(kPlanFirstDayCheck + day);
    anyDay = anyDay || plan.days[static_cast<std::size_t>(day)];
  }
  if (!anyDay) {
    complain(text(IDS_PLAN_NO_DAY), kPlanFirstDayCheck);
    return std::nullopt;
  }
  const std::optional<ClockTime> time = clockTimeIn(kPlanTimeEdit);
  if (!time) return std::nullopt;
  plan.time = *time;
  const HWND combo = item(kPlanActionCombo);
  const LRESULT chosen = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (chosen != CB_ERR) {
    const auto index = static_cast<std::size_t>(
        SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0));
    if (index < kPowerActionCount) plan.action = powerActions()[index].id;
  }
  plan.ask = checked(kPlanAskCheck) ? AskBeforeActing::Ask : AskBeforeActing::NoAsk;
  plan.wake = checked(kPlanWakeCheck);
  return plan;
}

void PlanDialog::onCommand(int id, WORD code) {
  // A refusal of the Task Scheduler leaves the handler before end(): the window procedure shows
  // it as the standard error report, owned by the dialog, which stays open.
  if (id == IDOK) {
    if (const std::optional<SchedulePlan> plan = entered()) {
      // Always this program's path, also where the stored plan started one elsewhere.
      savePlan(scheduler_, planOwner_, *plan);
      end(IDOK);
    }
    return;
  }
  if (id == kPlanRemoveButton && code == BN_CLICKED) {
    removePlan(scheduler_, planOwner_);
    end(kPlanRemoveButton);
    return;
  }
  DialogBase::onCommand(id, code);
}

}  // namespace

PlanDialogOutcome runPlanDialog(HWND window, const PlanEntry& entry,
                                const std::vector<PowerActionId>& offered, TaskScheduler& scheduler,
                                const PlanOwner& planOwner) {
  PlanDialog dialog(window, entry, offered, scheduler, planOwner);
  return dialog.run();
}
