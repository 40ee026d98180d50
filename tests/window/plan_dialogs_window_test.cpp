// "Starten um …" and "Zeitplan …" in the real window menu, with a stand-in Task Scheduler: the
// dialogs driven from a second thread as a user would (fields, check boxes, the action's list,
// buttons, Tab, Enter, Esc), the messages about bad entries and refusals, what the start and the
// saved plan are, and what the menu entry says about the plan.
#include <windows.h>

#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/dialog_entries.h"
#include "plan/schedule_plan.h"
#include "app/ui/win/dpi_win.h"
#include "app/win/message_loop_win.h"
#include "app/dialogs/win/plan_dialog_win.h"
#include "app/dialogs/win/quiet_dialog_win.h"
#include "app/dialogs/win/run_first_dialog_win.h"
#include "app/dialogs/win/settings_dialog_win.h"
#include "app/dialogs/win/start_at_dialog_win.h"
#include "app/win/window_menu_win.h"
#include "common/win/wide_string_win.h"
#include "tests/window/assistive_view_win.h"
#include "tests/window/text_fit_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

bool waitUntil(const std::function<bool()>& condition, milliseconds limit = seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
  return true;
}

// The shown window of a class that this process shows, waited for within a limit.
HWND waitForWindow(const wchar_t* className, milliseconds limit = seconds(10)) {
  HWND found = nullptr;
  waitUntil(
      [&] {
        found = FindWindowW(className, nullptr);
        return found && IsWindowVisible(found);
      },
      limit);
  return found && IsWindowVisible(found) ? found : nullptr;
}

ClockTime localClock() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ClockTime{now.wHour, now.wMinute, now.wSecond};
}

std::wstring clockText(ClockTime time) { return widen(clockTimeText(time)); }

ClockTime minutesLater(ClockTime time, int minutes) {
  const int total = (time.hour * 60 + time.minute + minutes) % (24 * 60);
  return ClockTime{total / 60, total % 60};
}

const wchar_t kNoClockTime[] =
    L"ist keine Uhrzeit. Bitte eine Uhrzeit von 0:00 bis 23:59 eingeben, die Minuten zweistellig "
    L"(etwa 7:05).";

// A task of the plan as the Task Scheduler gives it back.
ScheduledTask storedTask(const std::string& command, const std::string& arguments,
                         std::optional<WeekDays> days, bool wake) {
  ScheduledTask task;
  task.command = command;
  task.arguments = arguments;
  task.triggerDays = days;
  task.wakeToRun = wake;
  return task;
}

constexpr WeekDays kWeekdays = {true, true, true, true, true, false, false};
constexpr WeekDays kWeekend = {false, false, false, false, false, true, true};

class PlanDialogsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    createForm();
  }

  // Chooses a command of the window menu and runs steps on a second thread while its dialog is
  // open; the dialog is closed afterwards in any case, so that a failed step never leaves it
  // open.
  void withDialog(UINT command, const wchar_t* className, const std::function<void(HWND)>& steps) {
    std::atomic<bool> done{false};
    TestThread driver([&] {
      const HWND dialog = waitForWindow(className);
      if (dialog) {
        steps(dialog);
        if (IsWindow(dialog)) {
          PostMessageW(dialog, WM_CLOSE, 0, 0);
          waitUntil([&] { return !IsWindow(dialog); });
        }
      } else {
        // A message box in its place would hold the window's thread: it is answered and named.
        DialogAnswerer answerer(IDOK, milliseconds(0));
        waitUntil([&] { return answerer.answered(); }, seconds(1));
        ADD_FAILURE() << "the dialog did not open"
                      << (answerer.answered() ? ", a message did: " + narrow(answerer.seen().text)
                                              : std::string());
      }
      done = true;
    });
    PostMessageW(form().handle(), WM_SYSCOMMAND, command, 0);
    const bool finished = pumpUntil([&] { return done.load(); }, seconds(60));
    driver.join();
    ASSERT_TRUE(finished);
  }
  void withStartAt(const std::function<void(HWND)>& steps) {
    withDialog(WindowMenu::kStartAtCommand, kStartAtDialogClass, steps);
  }
  void withPlan(const std::function<void(HWND)>& steps) {
    withDialog(WindowMenu::kPlanCommand, kPlanDialogClass, steps);
  }

  // The entry "Zeitplan …" as it shows when the window menu opens; a message box meanwhile is a
  // fault, answered so that it does not hold the test.
  std::wstring planEntry() {
    const HMENU system = GetSystemMenu(form().handle(), FALSE);
    {
      DialogAnswerer answerer(IDOK, milliseconds(0));
      SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system),
                   MAKELPARAM(0, TRUE));
      EXPECT_FALSE(answerer.answered())
          << "opening the menu showed " << narrow(answerer.seen().text);
    }
    wchar_t entry[128] = {};
    GetMenuStringW(system, WindowMenu::kPlanCommand, entry, 128, MF_BYCOMMAND);
    return entry;
  }
  std::wstring status() { return text(control(ControlId::Panel_Status)); }
  std::vector<std::string> registered() const { return calls("registerTask"); }
  std::vector<std::string> deleted() const { return calls("deleteTask"); }
  std::vector<std::string> calls(const std::string& kind) const {
    std::vector<std::string> found;
    for (const std::string& call : scheduler_.calls)
      if (call.rfind(kind + " ", 0) == 0) found.push_back(call);
    return found;
  }
  std::string taskName() const { return planTaskName(planOwner_.userName); }
};

// Run on the driver thread: what the dialog's controls say.
void typeInto(HWND dialog, int id, const wchar_t* value) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
}
bool boxChecked(HWND dialog, int id) {
  return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void toggle(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
std::wstring itemText(HWND dialog, int id) { return WindowTest::text(GetDlgItem(dialog, id)); }
// The checked days as "MDMDF--", '-' for a day not checked.
std::string checkedDays(HWND dialog) {
  std::string days;
  for (int day = 0; day < kDaysPerWeek; ++day)
    days += boxChecked(dialog, kPlanFirstDayCheck + day) ? "MDMDFSS"[day] : '-';
  return days;
}
std::wstring chosenAction(HWND dialog) {
  const HWND combo = GetDlgItem(dialog, kPlanActionCombo);
  const LRESULT chosen = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (chosen == CB_ERR) return L"(none)";
  wchar_t name[64] = {};
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(name));
  return name;
}
std::vector<std::wstring> actionList(HWND dialog) {
  const HWND combo = GetDlgItem(dialog, kPlanActionCombo);
  std::vector<std::wstring> names;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t name[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    names.push_back(name);
  }
  return names;
}
void chooseAction(HWND dialog, const wchar_t* name) {
  const HWND combo = GetDlgItem(dialog, kPlanActionCombo);
  const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(name));
  ASSERT_NE(index, CB_ERR) << "no such action in the list";
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
// Presses a button with a click that is posted, so that this thread is free to answer a message
// box it opens; closes that box with OK and gives its text, or empty when none came.
std::wstring pressExpectingMessage(HWND dialog, int id) {
  DialogAnswerer answerer(IDOK);
  PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
  waitUntil([&] { return answerer.answered(); });
  Sleep(100);  // the box closes on the dialog's thread
  return answerer.answered() ? answerer.seen().text : std::wstring();
}
// Presses a button that closes the dialog; false when it stays open.
bool pressClosing(HWND dialog, int id) {
  PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
  return waitUntil([&] { return !IsWindow(dialog); });
}
void pressKey(HWND target, WPARAM key) { PostMessageW(target, WM_KEYDOWN, key, 0); }
// The window with the keyboard focus on that thread.
HWND focusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

TEST_F(PlanDialogsTest, StartAtSuggestsTheNextMinuteAndStartsAsAtDoes) {
  const ClockTime before = localClock();
  std::wstring title, suggested;
  std::map<std::wstring, std::wstring> complaints;
  ClockTime target{0, 0}, pressedAt{0, 0}, closedAt{0, 0};
  withStartAt([&](HWND dialog) {
    title = text(dialog);
    suggested = itemText(dialog, kStartAtTimeEdit);
    // What is no clock time is named, and the dialog stays open.
    // (Every kind of text is in the table of the native tests; each box costs time here.)
    for (const wchar_t* bad : {L"24:00", L"7:5", L"abc"}) {
      typeInto(dialog, kStartAtTimeEdit, bad);
      complaints[bad] = pressExpectingMessage(dialog, IDOK);
      EXPECT_TRUE(IsWindow(dialog)) << "closed after " << narrow(bad);
    }
    pressedAt = localClock();
    target = minutesLater(pressedAt, 30);
    typeInto(dialog, kStartAtTimeEdit, (L" " + clockText(target) + L" ").c_str());
    EXPECT_TRUE(pressClosing(dialog, IDOK));
    closedAt = localClock();
  });
  const ClockTime after = localClock();
  EXPECT_EQ(title, L"Starten um");
  EXPECT_TRUE(suggested == clockText(nextWholeMinute(before)) ||
              suggested == clockText(nextWholeMinute(after)))
      << narrow(suggested);
  for (const auto& [bad, complaint] : complaints)
    EXPECT_EQ(complaint, L"„" + bad + L"“ " + kNoClockTime) << narrow(bad);

  // As "/at": the delay until the clock shows the time, in whole minutes, and the countdown runs.
  ASSERT_TRUE(form().counting());
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"0");
  const std::wstring minutes = text(control(ControlId::SpinEdit_Minute));
  const bool sameMinute = pressedAt.minute == closedAt.minute;
  EXPECT_TRUE(minutes == L"30" || (!sameMinute && minutes == L"29")) << narrow(minutes);
  tick();
  EXPECT_EQ(status(), minutes + L":00 ");
  tick();
  EXPECT_EQ(status(), std::to_wstring(std::stoi(minutes) - 1) + L":59 ");
  click(ControlId::Button_Stop);
}

TEST_F(PlanDialogsTest, EnterAcceptsAndEscCancelsBothDialogs) {
  // Enter in the time field is OK (Speichern), Esc is Abbrechen.
  withStartAt([&](HWND dialog) {
    typeInto(dialog, kStartAtTimeEdit, clockText(minutesLater(localClock(), 90)).c_str());
    pressKey(GetDlgItem(dialog, kStartAtTimeEdit), VK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); })) << "Esc did not close it";
  });
  EXPECT_FALSE(form().counting());
  withStartAt([&](HWND dialog) {
    typeInto(dialog, kStartAtTimeEdit, clockText(minutesLater(localClock(), 90)).c_str());
    pressKey(GetDlgItem(dialog, kStartAtTimeEdit), VK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); })) << "Enter did not close it";
  });
  EXPECT_TRUE(form().counting());
  click(ControlId::Button_Stop);

  withPlan([&](HWND dialog) {
    pressKey(GetDlgItem(dialog, kPlanTimeEdit), VK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); })) << "Esc did not close it";
  });
  EXPECT_TRUE(registered().empty());
  withPlan([&](HWND dialog) {
    typeInto(dialog, kPlanTimeEdit, L"21:15");
    pressKey(GetDlgItem(dialog, kPlanTimeEdit), VK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); })) << "Enter did not close it";
  });
  EXPECT_EQ(registered(), std::vector<std::string>{"registerTask " + taskName()});
  EXPECT_NE(scheduler_.xml.find("<Arguments>/at 21:15 "), std::string::npos) << scheduler_.xml;
}

TEST_F(PlanDialogsTest, TabGoesThroughTheControlsInTheirOrder) {
  std::vector<int> planIds;
  for (int day = 0; day < kDaysPerWeek; ++day) planIds.push_back(kPlanFirstDayCheck + day);
  planIds.insert(planIds.end(), {kPlanTimeEdit, kPlanActionCombo, kPlanAskCheck, kPlanWakeCheck});
  std::vector<int> withRemove = planIds;
  withRemove.insert(withRemove.end(), {kPlanRemoveButton, IDOK, IDCANCEL});
  planIds.insert(planIds.end(), {IDOK, IDCANCEL});
  const struct {
    const char* name;
    UINT command;
    const wchar_t* className;
    bool planStored;
    std::vector<int> order;  // from the control that has the focus when it opens
    bool runFirstKept = false;
  } cases[] = {
      {"Starten um",
       WindowMenu::kStartAtCommand,
       kStartAtDialogClass,
       false,
       {kStartAtTimeEdit, IDOK, IDCANCEL}},
      {"Zeitplan, new", WindowMenu::kPlanCommand, kPlanDialogClass, false, planIds},
      {"Zeitplan, stored", WindowMenu::kPlanCommand, kPlanDialogClass, true, withRemove},
      {"Vorher ausführen, none kept",
       WindowMenu::kRunFirstCommand,
       kRunFirstDialogClass,
       false,
       {kRunFirstProgramEdit, kRunFirstBrowseButton, kRunFirstArgumentsEdit, kRunFirstMinutesEdit,
        IDOK, IDCANCEL}},
      {"Vorher ausführen, kept",
       WindowMenu::kRunFirstCommand,
       kRunFirstDialogClass,
       false,
       {kRunFirstProgramEdit, kRunFirstBrowseButton, kRunFirstArgumentsEdit, kRunFirstMinutesEdit,
        kRunFirstRemoveButton, IDOK, IDCANCEL},
       true},
      {"Einstellungen",
       WindowMenu::kSettingsCommand,
       kSettingsDialogClass,
       false,
       {kSettingsTrayCombo, kSettingsMinimizeCheck, kSettingsNoticeEdit, kSettingsSoundCheck, IDOK,
        IDCANCEL}},
  };
  const DWORD thread = GetCurrentThreadId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runFirstStore_.kept =
        c.runFirstKept ? std::optional(RunFirst{"C:\\Skripte\\backup.cmd", "", 5}) : std::nullopt;
    if (c.planStored)
      scheduler_.task = storedTask(planOwner_.programPath, "/at 23:00", kEveryDay, false);
    withDialog(c.command, c.className, [&](HWND dialog) {
      const auto idOf = [](HWND control) { return control ? GetDlgCtrlID(control) : 0; };
      EXPECT_TRUE(waitUntil([&] { return idOf(focusOf(thread)) == c.order.front(); }))
          << "the focus is on " << idOf(focusOf(thread));
      std::vector<int> forward{c.order.front()}, backward{c.order.front()};
      HWND next = GetDlgItem(dialog, c.order.front());
      HWND previous = next;
      for (std::size_t i = 1; i < c.order.size(); ++i) {
        next = GetNextDlgTabItem(dialog, next, FALSE);
        previous = GetNextDlgTabItem(dialog, previous, TRUE);
        forward.push_back(idOf(next));
        backward.push_back(idOf(previous));
      }
      std::vector<int> reversed{c.order.front()};
      reversed.insert(reversed.end(), c.order.rbegin(), c.order.rend() - 1);
      EXPECT_EQ(forward, c.order);
      EXPECT_EQ(backward, reversed);  // Shift+Tab
      // The real key moves the focus along.
      pressKey(focusOf(thread), VK_TAB);
      EXPECT_TRUE(waitUntil([&] { return idOf(focusOf(thread)) == c.order[1]; }))
          << "Tab went to " << idOf(focusOf(thread));
    });
  }
}

TEST_F(PlanDialogsTest, ANewPlanIsSavedAsEntered) {
  EXPECT_EQ(planEntry(), L"&Zeitplan …");
  std::string days;
  std::wstring title, time, action, note;
  bool ask = true, wake = true, removeShown = true;
  withPlan([&](HWND dialog) {
    title = text(dialog);
    days = checkedDays(dialog);
    time = itemText(dialog, kPlanTimeEdit);
    action = chosenAction(dialog);
    ask = boxChecked(dialog, kPlanAskCheck);
    wake = boxChecked(dialog, kPlanWakeCheck);
    note = itemText(dialog, kPlanNote);
    removeShown = IsWindowVisible(GetDlgItem(dialog, kPlanRemoveButton)) != FALSE;
    toggle(dialog, kPlanFirstDayCheck + 5);  // Sa
    toggle(dialog, kPlanFirstDayCheck + 6);  // So
    typeInto(dialog, kPlanTimeEdit, L"22:30");
    chooseAction(dialog, L"Neu starten");
    toggle(dialog, kPlanAskCheck);
    toggle(dialog, kPlanWakeCheck);
    EXPECT_TRUE(pressClosing(dialog, IDOK));
  });
  // A new plan: every day at 23:00, with the window's action and question.
  EXPECT_EQ(title, L"Zeitplan");
  EXPECT_EQ(days, "MDMDFSS");
  EXPECT_EQ(time, L"23:00");
  EXPECT_EQ(action, L"Ausschalten");
  EXPECT_FALSE(ask);
  EXPECT_FALSE(wake);
  EXPECT_EQ(note, L"");
  EXPECT_FALSE(removeShown);

  ASSERT_EQ(registered(), std::vector<std::string>{"registerTask " + taskName()});
  SchedulePlan expected;
  expected.days = kWeekdays;
  expected.time = ClockTime{22, 30};
  expected.action = PowerActionId::Restart;
  expected.ask = AskBeforeActing::Ask;
  expected.wake = true;
  EXPECT_NE(scheduler_.xml.find("<Arguments>/at 22:30 /late 60 /restart /ask</Arguments>"),
            std::string::npos);
  EXPECT_NE(scheduler_.xml.find("<WakeToRun>true</WakeToRun>"), std::string::npos);
  EXPECT_EQ(scheduler_.xml, planTaskXml(expected, planOwner_.programPath, planOwner_.today));
}

TEST_F(PlanDialogsTest, TheListHoldsOnlyTheActionsTheWindowOffers) {
  destroyForm();
  power_.hibernateAvailable = false;
  power_.suspendAvailable = false;
  createForm();
  std::vector<std::wstring> names;
  withPlan([&](HWND dialog) {
    names = actionList(dialog);
    // The action chosen is saved, not the one at its place in the table of all actions.
    chooseAction(dialog, L"Neu starten");
    EXPECT_TRUE(pressClosing(dialog, IDOK));
  });
  EXPECT_EQ(names,
            (std::vector<std::wstring>{L"Ausschalten", L"Neu starten", L"Abmelden", L"Sperren",
                                       L"Bildschirm aus"}));
  EXPECT_NE(scheduler_.xml.find("<Arguments>/at 23:00 /late 60 /restart /noask</Arguments>"),
            std::string::npos)
      << scheduler_.xml;
}

TEST_F(PlanDialogsTest, AStoredPlanFillsTheDialogAndIsRemoved) {
  scheduler_.task =
      storedTask(planOwner_.programPath, "/at 23:00 /hibernate /noask", kWeekdays, true);
  EXPECT_EQ(planEntry(), L"&Zeitplan … (Mo–Fr 23:00)");
  std::string days;
  std::wstring time, action, note;
  bool ask = true, wake = false, removeShown = false;
  withPlan([&](HWND dialog) {
    days = checkedDays(dialog);
    time = itemText(dialog, kPlanTimeEdit);
    action = chosenAction(dialog);
    ask = boxChecked(dialog, kPlanAskCheck);
    wake = boxChecked(dialog, kPlanWakeCheck);
    note = itemText(dialog, kPlanNote);
    removeShown = IsWindowVisible(GetDlgItem(dialog, kPlanRemoveButton)) &&
                  IsWindowEnabled(GetDlgItem(dialog, kPlanRemoveButton));
    EXPECT_TRUE(pressClosing(dialog, kPlanRemoveButton));
  });
  EXPECT_EQ(days, "MDMDF--");
  EXPECT_EQ(time, L"23:00");
  EXPECT_EQ(action, L"Hibernate");
  EXPECT_FALSE(ask);
  EXPECT_TRUE(wake);
  EXPECT_EQ(note, L"");
  EXPECT_TRUE(removeShown);
  EXPECT_EQ(deleted(), std::vector<std::string>{"deleteTask " + taskName()});
  EXPECT_TRUE(registered().empty());
  EXPECT_EQ(planEntry(), L"&Zeitplan …");
}

TEST_F(PlanDialogsTest, AMovedProgramIsNotedAndSavingTakesThisOnesPath) {
  scheduler_.task =
      storedTask("D:\\Alt\\ShutdownTimer.exe", "/at 6:45 /poweroff /ask", kWeekend, false);
  EXPECT_EQ(planEntry(), L"&Zeitplan … (Sa, So 06:45, Programm verschoben)");
  std::wstring note;
  withPlan([&](HWND dialog) {
    note = itemText(dialog, kPlanNote);
    EXPECT_TRUE(pressClosing(dialog, IDOK));
  });
  EXPECT_EQ(note,
            L"Der gespeicherte Zeitplan startet das Programm an einem anderen Ort. „Speichern“ "
            L"trägt dieses Programm ein.");
  SchedulePlan expected;
  expected.days = kWeekend;
  expected.time = ClockTime{6, 45};
  expected.action = PowerActionId::PowerOff;
  expected.ask = AskBeforeActing::Ask;
  ASSERT_EQ(registered().size(), 1u);
  EXPECT_NE(scheduler_.xml.find("<Command>\"C:\\Tools\\Abschalt-Timer\\ShutdownTimer.exe\""),
            std::string::npos)
      << scheduler_.xml;
  EXPECT_EQ(scheduler_.xml, planTaskXml(expected, planOwner_.programPath, planOwner_.today));
}

TEST_F(PlanDialogsTest, BadEntriesAreNamedAndTheDialogStaysOpen) {
  std::wstring noDay, badTime;
  bool openAfterBoth = false;
  withPlan([&](HWND dialog) {
    for (int day = 0; day < kDaysPerWeek; ++day) toggle(dialog, kPlanFirstDayCheck + day);
    noDay = pressExpectingMessage(dialog, IDOK);
    toggle(dialog, kPlanFirstDayCheck + 2);  // Mi
    typeInto(dialog, kPlanTimeEdit, L"24:00");
    badTime = pressExpectingMessage(dialog, IDOK);
    openAfterBoth = IsWindow(dialog) != FALSE;
  });
  EXPECT_EQ(noDay, L"Bitte bei „Jeden“ mindestens einen Tag ankreuzen.");
  EXPECT_EQ(badTime, std::wstring(L"„24:00“ ") + kNoClockTime);
  EXPECT_TRUE(openAfterBoth);
  EXPECT_TRUE(registered().empty());
}

TEST_F(PlanDialogsTest, ARefusingSchedulerIsReportedAndTheDialogStaysOpen) {
  scheduler_.refusal = "Die Aufgabenplanung lehnt ab: Zugriff verweigert.";
  scheduler_.task = storedTask(planOwner_.programPath, "/at 23:00", kEveryDay, false);
  const struct {
    const char* name;
    bool FakeTaskScheduler::*refuse;
    int button;
  } cases[] = {
      {"Speichern", &FakeTaskScheduler::refuseRegister, IDOK},
      {"Entfernen", &FakeTaskScheduler::refuseDelete, kPlanRemoveButton},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scheduler_.*c.refuse = true;
    std::wstring report;
    bool stillOpen = false;
    withPlan([&](HWND dialog) {
      report = pressExpectingMessage(dialog, c.button);
      stillOpen = IsWindow(dialog) != FALSE;
    });
    scheduler_.*c.refuse = false;
    EXPECT_EQ(report, L"Die Aufgabenplanung lehnt ab: Zugriff verweigert.");
    EXPECT_TRUE(stillOpen);
  }
  // A scheduler that cannot be read: the menu shows no plan, and the dialog does not open but
  // reports why.
  scheduler_.refuseFind = true;
  EXPECT_EQ(planEntry(), L"&Zeitplan …");
  DialogAnswerer answerer(IDOK);
  PostMessageW(form().handle(), WM_SYSCOMMAND, WindowMenu::kPlanCommand, 0);
  EXPECT_TRUE(pumpUntil([&] { return answerer.answered(); }, seconds(10)));
  pump(milliseconds(100));
  EXPECT_EQ(answerer.seen().text, L"Die Aufgabenplanung lehnt ab: Zugriff verweigert.");
  EXPECT_EQ(FindWindowW(kPlanDialogClass, nullptr), nullptr);
}

TEST_F(PlanDialogsTest, TheMenuEntryShowsThePlanAsTheSchedulerHasIt) {
  const std::string here = planOwner_.programPath;
  const struct {
    const char* name;
    std::optional<ScheduledTask> task;
    bool refuseFind;
    const wchar_t* entry;
  } cases[] = {
      {"none", std::nullopt, false, L"&Zeitplan …"},
      {"weekdays", storedTask(here, "/at 23:00 /hibernate", kWeekdays, false), false,
       L"&Zeitplan … (Mo–Fr 23:00)"},
      // The path as the system compares it: without regard to case, quotes around it.
      {"same program",
       storedTask("\"c:\\tools\\ABSCHALT-TIMER\\shutdowntimer.exe\"", "/at 7:05", kEveryDay, false),
       false, L"&Zeitplan … (Mo–So 07:05)"},
      {"moved", storedTask("E:\\ShutdownTimer.exe", "/at 23:00", kWeekdays, false), false,
       L"&Zeitplan … (Mo–Fr 23:00, Programm verschoben)"},
      // A trigger that cannot be read (as under Wine) does not show as every day.
      {"days unknown", storedTask(here, "/at 00:02", std::nullopt, false), false,
       L"&Zeitplan … (00:02)"},
      {"not a plan's words", storedTask("", "", std::nullopt, false), false,
       L"&Zeitplan … (von Hand geändert)"},
      {"refused", storedTask(here, "/at 23:00", kWeekdays, false), true, L"&Zeitplan …"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scheduler_.task = c.task;
    scheduler_.refuseFind = c.refuseFind;
    EXPECT_EQ(planEntry(), c.entry);
  }
  // Read once each time the menu opens, not when a submenu of it does; opened at the title bar
  // (Alt+Space, a right-click there), the menu is a plain popup menu to the window.
  scheduler_.calls.clear();
  planEntry();
  EXPECT_EQ(calls("findTask"), std::vector<std::string>{"findTask " + taskName()});
  const HMENU system = GetSystemMenu(form().handle(), FALSE);
  SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system),
               MAKELPARAM(0, FALSE));
  EXPECT_EQ(calls("findTask").size(), 2u);
  const int last = GetMenuItemCount(system) - 1;
  for (int i = 0; i <= last; ++i) {
    if (const HMENU submenu = GetSubMenu(system, i))
      SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(submenu),
                   MAKELPARAM(i, FALSE));
  }
  EXPECT_EQ(calls("findTask").size(), 2u);
}

// A plan that an earlier version saved (a later start ignored, the background priority) is
// saved again in this version's form when the window menu shows it or the dialog opens with it,
// without a word; one in this version's form is only read.
TEST_F(PlanDialogsTest, AnEarlierVersionsPlanIsSavedAgainWhenShown) {
  ScheduledTask earlier =
      storedTask(planOwner_.programPath, "/at 23:00 /hibernate", kWeekdays, true);
  earlier.instances = TaskInstances::IgnoreNew;
  earlier.priority = 7;
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "the dialog opens" : "the menu opens");
    scheduler_.task = earlier;
    scheduler_.calls.clear();
    scheduler_.xml.clear();
    if (dialog)
      withPlan([](HWND) {});
    else
      EXPECT_EQ(planEntry(), L"&Zeitplan … (Mo–Fr 23:00)");
    EXPECT_EQ(registered(), std::vector<std::string>{"registerTask " + taskName()});
    for (const char* part :
         {"<MultipleInstancesPolicy>Parallel</MultipleInstancesPolicy>", "<Priority>4</Priority>",
          "<Arguments>/at 23:00 /late 60 /hibernate</Arguments>", "<WakeToRun>true</WakeToRun>"})
      EXPECT_NE(scheduler_.xml.find(part), std::string::npos) << part << " in " << scheduler_.xml;
  }
  ScheduledTask current = earlier;
  current.arguments = "/at 23:00 /late 60 /hibernate";
  current.instances = TaskInstances::Parallel;
  current.priority = kPlanTaskPriority;
  scheduler_.task = current;
  scheduler_.calls.clear();
  EXPECT_EQ(planEntry(), L"&Zeitplan … (Mo–Fr 23:00)");
  EXPECT_TRUE(registered().empty());
}

// Moved to a monitor of 144 dpi, each dialog places its controls and sizes its font half as
// large again as at 96 dpi, and its window grows with them whatever size the system suggests
// (here the size it had): every control, its buttons among them, stays inside it.
TEST_F(PlanDialogsTest, AtAnotherResolutionTheControlsAreScaled) {
  const struct {
    const char* name;
    UINT command;
    const wchar_t* className;
  } cases[] = {
      {"Starten um", WindowMenu::kStartAtCommand, kStartAtDialogClass},
      {"Zeitplan", WindowMenu::kPlanCommand, kPlanDialogClass},
      {"Vorher ausführen", WindowMenu::kRunFirstCommand, kRunFirstDialogClass},
      {"Einstellungen", WindowMenu::kSettingsCommand, kSettingsDialogClass},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    withDialog(c.command, c.className, [&](HWND dialog) {
      struct Placed {
        std::wstring kind;
        RECT rect;
        LONG fontHeight;
      };
      const auto placed = [dialog](int dpi) {
        RECT r;
        GetWindowRect(dialog, &r);
        SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
        std::string outside;
        for (const std::string& line : controlsOutsideOrOverlapping(dialog)) outside += line + "; ";
        EXPECT_EQ(outside, "") << dpi << " dpi";
        std::vector<Placed> controls;
        for (HWND child = GetWindow(dialog, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
          wchar_t kind[32] = {};
          GetClassNameW(child, kind, 32);
          RECT rect;
          GetWindowRect(child, &rect);
          MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
          LOGFONTW font{};
          GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font,
                     &font);
          controls.push_back(
              Placed{kind, rect, font.lfHeight < 0 ? -font.lfHeight : font.lfHeight});
        }
        return controls;
      };
      const std::vector<Placed> at96 = placed(96);
      const std::vector<Placed> at144 = placed(144);
      ASSERT_EQ(at96.size(), at144.size());
      ASSERT_GE(at96.size(), 5u);
      const auto scaled = [](LONG value) { return MulDiv(value, 144, 96); };
      for (std::size_t i = 0; i < at96.size(); ++i) {
        SCOPED_TRACE(narrow(at96[i].kind) + " " + std::to_string(i));
        const RECT& a = at96[i].rect;
        const RECT& b = at144[i].rect;
        EXPECT_EQ(b.left, scaled(a.left));
        EXPECT_EQ(b.top, scaled(a.top));
        EXPECT_EQ(b.right - b.left, scaled(a.right - a.left));
        // A combo box takes the height of its font, whatever its rectangle holds.
        if (at96[i].kind != L"ComboBox") {
          EXPECT_EQ(b.bottom - b.top, scaled(a.bottom - a.top));
        }
        EXPECT_EQ(at96[i].fontHeight, 13);
        EXPECT_EQ(at144[i].fontHeight, 20);
      }
    });
  }
}

}  // namespace

namespace {

// Moves a dialog to a monitor of that resolution as the system does: the rectangle the system
// suggests is the window scaled from where it stands.
void moveToResolution(HWND dialog, int from, int to) {
  RECT r;
  GetWindowRect(dialog, &r);
  RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, to, from),
                 r.top + MulDiv(r.bottom - r.top, to, from)};
  SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

// Every text of every dialog fits its control, with the control's own font, at the resolutions
// Windows offers, also the longest texts a dialog shows only sometimes; every control lies whole
// inside its dialog and none covers another.
TEST_F(PlanDialogsTest, EveryTextFitsItsControlAtEveryResolution) {
  // What a control shows only sometimes, set in turn: its id and the texts.
  struct Variant {
    int id;
    std::vector<std::wstring> texts;
  };
  const struct {
    const char* name;
    UINT command;
    const wchar_t* className;
    bool planStored;
    std::vector<Variant> variants;
  } cases[] = {
      {"Starten um", WindowMenu::kStartAtCommand, kStartAtDialogClass, false, {}},
      {"Zeitplan, new", WindowMenu::kPlanCommand, kPlanDialogClass, false, {}},
      {"Zeitplan, stored elsewhere",
       WindowMenu::kPlanCommand,
       kPlanDialogClass,
       true,
       {{kPlanNote,
         {L"Der gespeicherte Zeitplan startet das Programm an einem anderen Ort. „Speichern“ "
          L"trägt dieses Programm ein.",
          L"Die Aufgabe des Zeitplans wurde in der Aufgabenplanung geändert und ist hier nicht "
          L"lesbar. „Speichern“ ersetzt sie."}}}},
      {"Starten, wenn der PC ruht",
       WindowMenu::kQuietCommand,
       kQuietDialogClass,
       false,
       {{kQuietNetworkNow, {L"wird gemessen …", L"jetzt 9999,9 MB/s", L"Netz nicht messbar"}},
        {kQuietCpuNow, {L"jetzt 100 %", L"CPU nicht messbar"}},
        {kQuietInputNow, {L"zuletzt vor 999:59:59", L"Eingabe nicht messbar"}},
        {kQuietSoundNow, {L"Ton: −48 dB", L"still", L"nicht messbar"}},
        {kQuietDiskNow, {L"jetzt 9999,9 MB/s", L"nicht messbar"}}}},
      // With a program kept, "Entfernen" shows too.
      {"Vorher ausführen",
       WindowMenu::kRunFirstCommand,
       kRunFirstDialogClass,
       false,
       {{kRunFirstProgramEdit, {L"C:\\Skripte\\backup.cmd"}},
        {kRunFirstArgumentsEdit, {L"D:\\Ziel \"Meine Dateien\" /quiet"}},
        {kRunFirstMinutesEdit, {L"120"}}}},
      {"Einstellungen", WindowMenu::kSettingsCommand, kSettingsDialogClass, false, {}},
  };
  runFirstStore_.kept = RunFirst{"C:\\Skripte\\backup.cmd", "", 5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scheduler_.task =
        c.planStored
            ? std::optional(storedTask("D:\\Alt\\ShutdownTimer.exe", "/at 23:00", kWeekdays, false))
            : std::nullopt;
    withDialog(c.command, c.className, [&](HWND dialog) {
      // The quiet dialog's live values are refreshed every second: they are stopped here, so
      // that the texts set are the ones measured.
      KillTimer(dialog, 1);
      int dpi = dpiForWindow(dialog);
      for (const int to : {96, 120, 144, 192}) {
        SCOPED_TRACE(std::to_string(to) + " dpi");
        moveToResolution(dialog, dpi, to);
        dpi = to;
        EXPECT_EQ(joined(textsThatDoNotFit(dialog, dpi)), "");
        EXPECT_EQ(joined(controlsOutsideOrOverlapping(dialog)), "");
        for (const Variant& variant : c.variants) {
          for (const std::wstring& shown : variant.texts) {
            typeInto(dialog, variant.id, shown.c_str());
            EXPECT_EQ(joined(textsThatDoNotFit(dialog, dpi)), "") << narrow(shown);
          }
        }
      }
    });
  }
}

}  // namespace

namespace {

// The three dialogs of the window menu.
struct DialogCase {
  const char* name;
  UINT command;
  const wchar_t* className;
  int firstFocus;  // the control focused as it opens
  int field;       // a field whose wrong entry is named
  const wchar_t* wrongEntry;
};
const DialogCase kDialogs[] = {
    {"Starten um", WindowMenu::kStartAtCommand, kStartAtDialogClass, kStartAtTimeEdit,
     kStartAtTimeEdit, L"24:00"},
    {"Zeitplan", WindowMenu::kPlanCommand, kPlanDialogClass, kPlanFirstDayCheck, kPlanTimeEdit,
     L"7:5"},
    {"Starten, wenn der PC ruht", WindowMenu::kQuietCommand, kQuietDialogClass, kQuietNetworkCheck,
     kQuietMinutesEdit, L"0"},
    {"Vorher ausführen", WindowMenu::kRunFirstCommand, kRunFirstDialogClass, kRunFirstProgramEdit,
     kRunFirstProgramEdit, L"backup.cmd"},
    {"Einstellungen", WindowMenu::kSettingsCommand, kSettingsDialogClass, kSettingsTrayCombo,
     kSettingsNoticeEdit, L"31"},
};

std::pair<DWORD, DWORD> selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// "Starten um" opens with the suggested time selected, so that typing replaces it; in every
// dialog OK is the default button, which Enter presses.
TEST_F(PlanDialogsTest, StartAtOpensWithTheSuggestionSelectedAndOkIsTheDefault) {
  const DWORD thread = GetCurrentThreadId();
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.name);
    withDialog(c.command, c.className, [&](HWND dialog) {
      EXPECT_TRUE(waitUntil([&] { return focusOf(thread) == GetDlgItem(dialog, c.firstFocus); }));
      const HWND ok = GetDlgItem(dialog, IDOK);
      EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
      EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
      if (c.command == WindowMenu::kStartAtCommand) {
        const HWND edit = GetDlgItem(dialog, kStartAtTimeEdit);
        const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
        ASSERT_GT(length, 0u);
        EXPECT_EQ(selection(edit), std::make_pair(DWORD{0}, length));
      }
    });
  }
}

// The action's list in "Zeitplan" is a list to choose from, not a field to type into, and it
// drops down far enough to show every action at once.
TEST_F(PlanDialogsTest, TheActionsListIsADropDownListWithRoomForEveryAction) {
  withPlan([&](HWND dialog) {
    const HWND combo = GetDlgItem(dialog, kPlanActionCombo);
    EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(FindWindowExW(combo, nullptr, L"Edit", nullptr), nullptr) << "it can be typed into";
    RECT closed, dropped;
    GetWindowRect(combo, &closed);
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    const LRESULT itemHeight = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    EXPECT_EQ(count, static_cast<LRESULT>(kPowerActionCount));
    EXPECT_GE(dropped.bottom - closed.bottom, count * itemHeight + 2);
  });
}

// A dialog opens centred over the main window, and whole inside the work area where the main
// window stands at a screen's edge; while it is open the main window takes no input, and once
// it closes the main window is the active one again, its input back.
TEST_F(PlanDialogsTest, ADialogOpensOverTheMainWindowInsideTheWorkAreaAndModal) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const struct {
    const char* name;
    POINT mainAt;
    bool centred;  // the dialog's centre is the main window's
  } places[] = {
      {"in the middle",
       {(work.left + work.right) / 2 - 160, (work.top + work.bottom) / 2 - 110},
       true},
      {"half past the bottom right corner", {work.right - 120, work.bottom - 80}, false},
      {"half past the top left corner", {work.left - 200, work.top - 150}, false},
  };
  const HWND main = form().handle();
  for (const DialogCase& c : kDialogs) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(c.name) + ", main window " + place.name);
      SetWindowPos(main, nullptr, place.mainAt.x, place.mainAt.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      RECT owner;
      GetWindowRect(main, &owner);
      RECT seen{};
      bool mainEnabled = true;
      withDialog(c.command, c.className, [&](HWND dialog) {
        GetWindowRect(dialog, &seen);
        mainEnabled = IsWindowEnabled(main) != FALSE;
      });
      EXPECT_GE(seen.left, work.left);
      EXPECT_GE(seen.top, work.top);
      EXPECT_LE(seen.right, work.right);
      EXPECT_LE(seen.bottom, work.bottom);
      if (place.centred) {
        EXPECT_LE(std::abs((seen.left + seen.right) - (owner.left + owner.right)), 2);
        EXPECT_LE(std::abs((seen.top + seen.bottom) - (owner.top + owner.bottom)), 2);
      }
      EXPECT_FALSE(mainEnabled) << "the main window took input while the dialog was open";
      pump(milliseconds(20));
      EXPECT_TRUE(IsWindowEnabled(main));
      EXPECT_EQ(GetActiveWindow(), main);
    }
  }
}

// A request to end the program (WM_QUIT) that arrives while a dialog is open closes the dialog
// and reaches the program's message loop, which then ends with its code.
TEST_F(PlanDialogsTest, AQuitRequestWhileADialogIsOpenIsNotSwallowed) {
  const DWORD thread = GetCurrentThreadId();
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> closedByQuit{false};
    TestThread driver([&] {
      const HWND dialog = waitForWindow(c.className);
      if (dialog) {
        PostThreadMessageW(thread, WM_QUIT, 7, 0);
        closedByQuit = waitUntil([&] { return !IsWindow(dialog); }, seconds(10));
        if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
        waitUntil([&] { return !IsWindow(dialog); });
      }
      // A loop whose quit was swallowed would wait forever: it is ended with another code.
      Sleep(500);
      PostThreadMessageW(thread, WM_QUIT, 99, 0);
    });
    PostMessageW(form().handle(), WM_SYSCOMMAND, c.command, 0);
    const int exitCode = runMessageLoop();
    driver.join();
    EXPECT_TRUE(closedByQuit) << "the dialog stayed open";
    EXPECT_EQ(exitCode, 7);
    // The second request, where the first one came through, goes with the queue's other
    // messages.
    pump(milliseconds(20));
  }
}

// After the message about a wrong entry the field that holds it has the focus, its text
// selected, so that the user can type the right one at once. The entry is confirmed from the
// OK button, which has the focus when the message opens.
TEST_F(PlanDialogsTest, AfterAWrongEntryTheFieldHasTheFocusWithItsTextSelected) {
  const DWORD thread = GetCurrentThreadId();
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.name);
    HWND focused = nullptr;
    HWND field = nullptr;
    std::pair<DWORD, DWORD> selected{}, whole{};
    std::wstring complaint;
    withDialog(c.command, c.className, [&](HWND dialog) {
      field = GetDlgItem(dialog, c.field);
      typeInto(dialog, c.field, c.wrongEntry);
      whole = {0, static_cast<DWORD>(GetWindowTextLengthW(field))};
      // To the OK button with the keyboard, then Space on it.
      const HWND ok = GetDlgItem(dialog, IDOK);
      for (int i = 0; i < 40 && focusOf(thread) != ok; ++i) {
        pressKey(focusOf(thread), VK_TAB);
        waitUntil([&] { return focusOf(thread) != nullptr; }, milliseconds(500));
        Sleep(30);
      }
      ASSERT_EQ(focusOf(thread), ok) << "Tab never reached OK";
      DialogAnswerer answerer(IDOK);
      PostMessageW(ok, WM_KEYDOWN, VK_SPACE, 0);
      PostMessageW(ok, WM_KEYUP, VK_SPACE, MAKELPARAM(1, KF_UP | KF_REPEAT));
      waitUntil([&] { return answerer.answered(); });
      complaint = answerer.seen().text;
      waitUntil([&] { return focusOf(thread) == field; }, seconds(2));
      Sleep(100);
      focused = focusOf(thread);
      selected = selection(field);
    });
    EXPECT_FALSE(complaint.empty()) << "no message about the entry";
    EXPECT_EQ(focused, field);
    EXPECT_EQ(selected, whole);
  }
}

}  // namespace

namespace {

std::vector<std::string> dialogCueRequests;
const wchar_t* cueClass = nullptr;

LRESULT CALLBACK recordDialogCues(int code, WPARAM wParam, LPARAM lParam) {
  const auto& sent = *reinterpret_cast<CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent.message == WM_CHANGEUISTATE && cueClass) {
    wchar_t name[64] = {};
    GetClassNameW(sent.hwnd, name, 64);
    if (std::wstring(name) == cueClass)
      dialogCueRequests.push_back(std::to_string(LOWORD(sent.wParam)) + " " +
                                  std::to_string(HIWORD(sent.wParam)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Each dialog keeps the keyboard focus as the main window does: left for another program's
// window and activated again, the control that had the focus has it again; as it shows, the
// focus rectangle is set by the last input (UIS_INITIALIZE of both cues, "3 3").
TEST_F(PlanDialogsTest, TheDialogsKeepTheKeyboardFocusWhenLeftAndActivatedAgain) {
  const DWORD thread = GetCurrentThreadId();
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, recordDialogCues, nullptr, thread);
  ASSERT_NE(hook, nullptr);
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.name);
    dialogCueRequests.clear();
    cueClass = c.className;
    HWND second = nullptr, back = nullptr;
    withDialog(c.command, c.className, [&](HWND dialog) {
      waitUntil([&] { return focusOf(thread) == GetDlgItem(dialog, c.firstFocus); });
      pressKey(focusOf(thread), VK_TAB);
      waitUntil([&] { return focusOf(thread) != GetDlgItem(dialog, c.firstFocus); });
      second = focusOf(thread);
      // Another program's window takes the foreground, then the dialog is activated again.
      const HWND other = CreateWindowExW(0, L"STATIC", L"anderes Programm", WS_POPUP | WS_VISIBLE,
                                         600, 400, 80, 40, nullptr, nullptr, nullptr, nullptr);
      SetForegroundWindow(other);
      waitUntil([&] { return focusOf(thread) == nullptr; }, seconds(2));
      SetForegroundWindow(dialog);
      waitUntil([&] { return focusOf(thread) == second; }, seconds(2));
      back = focusOf(thread);
      DestroyWindow(other);
    });
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(back, second);
    ASSERT_FALSE(dialogCueRequests.empty());
    EXPECT_EQ(dialogCueRequests.front(), "3 3");
  }
  cueClass = nullptr;
  UnhookWindowsHookEx(hook);
}

}  // namespace

namespace {

// What a screen reader and a contrast theme's user get of both dialogs: each field named by its
// label (under Wine's Active Accessibility, asked from the driving thread as another program
// would), and every label and check box drawn in the dark scheme's text colour. (The action's
// list follows its label too, but Wine names a combo box by its choice, where Windows names it
// by the label and gives the choice as its value.)
TEST_F(PlanDialogsTest, TheFieldsAreNamedByTheirLabelsAndReadInTheSchemesColours) {
  DarkScheme dark;
  const struct {
    const char* name;
    UINT command;
    const wchar_t* className;
    std::vector<std::pair<int, std::wstring>> names;
  } cases[] = {
      {"Starten um",
       WindowMenu::kStartAtCommand,
       kStartAtDialogClass,
       {{kStartAtTimeEdit, L"Starten um"}}},
      {"Zeitplan",
       WindowMenu::kPlanCommand,
       kPlanDialogClass,
       {{kPlanFirstDayCheck, L"Mo"}, {kPlanTimeEdit, L"um"}, {kPlanAskCheck, L"Mit Abfrage"}}},
      {"Vorher ausführen",
       WindowMenu::kRunFirstCommand,
       kRunFirstDialogClass,
       {{kRunFirstProgramEdit, L"Programm oder Skript"},
        {kRunFirstBrowseButton, L"Durchsuchen …"},
        {kRunFirstArgumentsEdit, L"Argumente"},
        {kRunFirstMinutesEdit, L"höchstens (Minuten warten)"}}},
      {"Einstellungen",
       WindowMenu::kSettingsCommand,
       kSettingsDialogClass,
       {{kSettingsMinimizeCheck, L"Beim Minimieren in den Infobereich"},
        {kSettingsNoticeEdit, L"Hinweis (Minuten vorher)"},
        {kSettingsSoundCheck, L"Ton beim Hinweis"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    withDialog(c.command, c.className, [&](HWND dialog) {
      const ComApartment apartment;
      for (const auto& [id, name] : c.names) {
        SCOPED_TRACE(id);
        EXPECT_EQ(accessibleName(GetDlgItem(dialog, id)), name);
      }
      Sleep(200);  // painted
      EXPECT_THAT(captionsNotIn(dialog, DarkScheme::kText), ::testing::IsEmpty());
      EXPECT_GE(captionsNotIn(dialog, RGB(255, 0, 255)).size(), 2u) << "labels looked at";
    });
  }
}

}  // namespace

namespace {

// "Vorher ausführen …": what is entered is kept in the user's store (here a stand-in), the
// window menu names it, and "Entfernen" (offered only while one is kept) or an empty field
// removes it.
TEST_F(PlanDialogsTest, TheProgramRunFirstIsKeptNamedInTheMenuAndRemoved) {
  const std::filesystem::path script = folder_ / "backup.cmd";
  std::ofstream(script) << "@echo off\r\n";
  const std::string path = narrow(script.wstring());
  const auto menuEntry = [this] {
    const HMENU system = GetSystemMenu(form().handle(), FALSE);
    SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system),
                 MAKELPARAM(0, TRUE));
    wchar_t entry[128] = {};
    GetMenuStringW(system, WindowMenu::kRunFirstCommand, entry, 128, MF_BYCOMMAND);
    return std::wstring(entry);
  };
  EXPECT_EQ(menuEntry(), L"Vor&her ausführen …");
  std::wstring title, program, minutes;
  bool removeShown = true;
  withDialog(WindowMenu::kRunFirstCommand, kRunFirstDialogClass, [&](HWND dialog) {
    title = text(dialog);
    program = itemText(dialog, kRunFirstProgramEdit);
    minutes = itemText(dialog, kRunFirstMinutesEdit);
    removeShown = IsWindowVisible(GetDlgItem(dialog, kRunFirstRemoveButton)) != FALSE;
    typeInto(dialog, kRunFirstProgramEdit, (L" " + script.wstring() + L" ").c_str());
    typeInto(dialog, kRunFirstArgumentsEdit, L"D:\\Ziel \"Meine Dateien\" 50% & ^");
    typeInto(dialog, kRunFirstMinutesEdit, L"30");
    EXPECT_TRUE(pressClosing(dialog, IDOK));
  });
  EXPECT_EQ(title, L"Vorher ausführen");
  EXPECT_EQ(program, L"");
  EXPECT_EQ(minutes, L"5");
  EXPECT_FALSE(removeShown);
  EXPECT_EQ(runFirstStore_.kept, (RunFirst{path, "D:\\Ziel \"Meine Dateien\" 50% & ^", 30}));
  EXPECT_EQ(menuEntry(), L"Vor&her ausführen … (backup.cmd)");
  // Opened again: as kept, and "Entfernen" removes it.
  withDialog(WindowMenu::kRunFirstCommand, kRunFirstDialogClass, [&](HWND dialog) {
    program = itemText(dialog, kRunFirstProgramEdit);
    minutes = itemText(dialog, kRunFirstMinutesEdit);
    removeShown = IsWindowVisible(GetDlgItem(dialog, kRunFirstRemoveButton)) != FALSE;
    EXPECT_TRUE(pressClosing(dialog, kRunFirstRemoveButton));
  });
  EXPECT_EQ(program, script.wstring());
  EXPECT_EQ(minutes, L"30");
  EXPECT_TRUE(removeShown);
  EXPECT_EQ(runFirstStore_.kept, std::nullopt);
  EXPECT_EQ(menuEntry(), L"Vor&her ausführen …");
  // An emptied field keeps nothing either; a name with "&" shows it as it is.
  runFirstStore_.kept = RunFirst{"C:\\A & B.cmd", "", 5};
  EXPECT_EQ(menuEntry(), L"Vor&her ausführen … (A && B.cmd)");
  withDialog(WindowMenu::kRunFirstCommand, kRunFirstDialogClass, [&](HWND dialog) {
    typeInto(dialog, kRunFirstProgramEdit, L"");
    EXPECT_TRUE(pressClosing(dialog, IDOK));
  });
  EXPECT_EQ(runFirstStore_.kept, std::nullopt);
}

// What cannot run first is named in a message, and the dialog stays open; so does a store that
// cannot be written, with its reason.
TEST_F(PlanDialogsTest, WhatCannotRunFirstIsNamedAndTheDialogStaysOpen) {
  const std::filesystem::path script = folder_ / "backup.cmd";
  std::ofstream(script) << "@echo off\r\n";
  const std::wstring missing = (folder_ / "fehlt.cmd").wstring();
  const struct {
    std::wstring program;
    const wchar_t* minutes;
    std::wstring message;
  } cases[] = {
      {L"backup.cmd", L"5",
       L"„backup.cmd“ ist kein vollständiger Pfad. Bitte den Pfad mit Laufwerk oder "
       L"Netzwerkfreigabe angeben (etwa C:\\Skripte\\backup.cmd)."},
      {L"C:\\Notizen.txt", L"5",
       L"„C:\\Notizen.txt“ ist weder ein Programm (.exe, .com) noch ein Skript (.cmd, .bat, "
       L".ps1)."},
      {missing, L"5", L"„" + missing + L"“ gibt es nicht."},
      {script.wstring(), L"0", L"Bitte bei „höchstens“ eine ganze Zahl von 1 bis 120 eingeben."},
      {script.wstring(), L"121", L"Bitte bei „höchstens“ eine ganze Zahl von 1 bis 120 eingeben."},
  };
  withDialog(WindowMenu::kRunFirstCommand, kRunFirstDialogClass, [&](HWND dialog) {
    for (const auto& c : cases) {
      SCOPED_TRACE(narrow(c.program + L" " + c.minutes));
      typeInto(dialog, kRunFirstProgramEdit, c.program.c_str());
      typeInto(dialog, kRunFirstMinutesEdit, c.minutes);
      EXPECT_EQ(pressExpectingMessage(dialog, IDOK), c.message);
      EXPECT_TRUE(IsWindow(dialog));
    }
    typeInto(dialog, kRunFirstMinutesEdit, L"5");
    runFirstStore_.refusal = "„Vorher ausführen“ konnte nicht gespeichert werden: Zugriff verweigert.";
    EXPECT_EQ(pressExpectingMessage(dialog, IDOK),
              L"„Vorher ausführen“ konnte nicht gespeichert werden: Zugriff verweigert.");
    EXPECT_TRUE(IsWindow(dialog));
    runFirstStore_.refusal.reset();
  });
  EXPECT_EQ(runFirstStore_.kept, std::nullopt);
}

// "Durchsuchen …" opens the system's dialog to open a file, owned by the dialog; cancelled, it
// leaves the field as it was.
TEST_F(PlanDialogsTest, BrowseOpensTheSystemsFileDialog) {
  std::wstring fileDialogTitle, program;
  HWND owner = nullptr, runFirstDialog = nullptr;
  withDialog(WindowMenu::kRunFirstCommand, kRunFirstDialogClass, [&](HWND dialog) {
    runFirstDialog = dialog;
    typeInto(dialog, kRunFirstProgramEdit, L"C:\\Skripte\\backup.cmd");
    PostMessageW(GetDlgItem(dialog, kRunFirstBrowseButton), BM_CLICK, 0, 0);
    HWND open = nullptr;
    waitUntil(
        [&] {
          open = FindWindowW(L"#32770", nullptr);
          return open && IsWindowVisible(open);
        },
        seconds(20));
    ASSERT_NE(open, nullptr) << "no file dialog";
    fileDialogTitle = text(open);
    owner = GetWindow(open, GW_OWNER);
    PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    waitUntil([&] { return !IsWindow(open); });
    program = itemText(dialog, kRunFirstProgramEdit);
  });
  EXPECT_EQ(fileDialogTitle, L"Programm oder Skript wählen");
  EXPECT_EQ(owner, runFirstDialog);
  EXPECT_EQ(program, L"C:\\Skripte\\backup.cmd");
}

// "Einstellungen …" opens with the options as they are, OK takes what was chosen (the icon then
// shows at once where it is to show always), Esc changes nothing, the notice's field is reached
// with its key, and a lead time out of 1 to 30 is named and keeps the dialog open.
TEST_F(PlanDialogsTest, TheSettingsDialogSetsTheIconsAndTheNoticesOptions) {
  const DWORD thread = GetCurrentThreadId();
  const auto withSettings = [this](const std::function<void(HWND)>& steps) {
    withDialog(WindowMenu::kSettingsCommand, kSettingsDialogClass, steps);
  };
  const auto trayChoice = [](HWND dialog) {
    return SendMessageW(GetDlgItem(dialog, kSettingsTrayCombo), CB_GETCURSEL, 0, 0);
  };
  std::vector<std::wstring> choices;
  withSettings([&](HWND dialog) {
    const HWND combo = GetDlgItem(dialog, kSettingsTrayCombo);
    for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
      wchar_t name[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      choices.push_back(name);
    }
    EXPECT_EQ(trayChoice(dialog), 0);
    EXPECT_FALSE(boxChecked(dialog, kSettingsMinimizeCheck));
    EXPECT_EQ(itemText(dialog, kSettingsNoticeEdit), L"1");
    EXPECT_FALSE(boxChecked(dialog, kSettingsSoundCheck));
    // Alt+H: to the field of "Hinweis".
    PostMessageW(focusOf(thread), WM_SYSCHAR, L'h', 1 << 29);
    EXPECT_TRUE(
        waitUntil([&] { return focusOf(thread) == GetDlgItem(dialog, kSettingsNoticeEdit); }));
    SendMessageW(GetDlgItem(dialog, kSettingsTrayCombo), CB_SETCURSEL, 1, 0);
    toggle(dialog, kSettingsMinimizeCheck);
    typeInto(dialog, kSettingsNoticeEdit, L" 5 ");
    toggle(dialog, kSettingsSoundCheck);
    EXPECT_TRUE(pressClosing(dialog, IDOK));
  });
  EXPECT_EQ(choices, (std::vector<std::wstring>{L"während es zählt", L"immer", L"nie"}));
  EXPECT_EQ(form().windowOptions(), (WindowOptions{TrayIconMode::Always, true, 5, true}));
  EXPECT_EQ(notifyIcon_.tip(), L"Abschalt-Timer – bereit") << "the icon did not show";

  const struct {
    const wchar_t* entry;
    bool accepted;
  } leads[] = {{L"0", false}, {L"31", false}, {L"abc", false}, {L"", false}, {L"30", true}};
  for (const auto& lead : leads) {
    SCOPED_TRACE(narrow(lead.entry));
    std::wstring complaint;
    bool closed = false;
    withSettings([&](HWND dialog) {
      EXPECT_EQ(trayChoice(dialog), 1);
      EXPECT_TRUE(boxChecked(dialog, kSettingsMinimizeCheck));
      EXPECT_TRUE(boxChecked(dialog, kSettingsSoundCheck));
      typeInto(dialog, kSettingsNoticeEdit, lead.entry);
      DialogAnswerer answerer(IDOK);
      PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
      closed =
          waitUntil([&] { return !IsWindow(dialog) || answerer.answered(); }) && !IsWindow(dialog);
      waitUntil([&] { return answerer.answered(); }, milliseconds(lead.accepted ? 300 : 5000));
      complaint = answerer.seen().text;
    });
    EXPECT_EQ(closed, lead.accepted);
    if (!lead.accepted) {
      EXPECT_EQ(complaint, L"Bitte bei „Hinweis“ eine ganze Zahl von 1 bis 30 eingeben.");
    }
  }
  EXPECT_EQ(form().windowOptions().noticeMinutes, 30);

  withSettings([&](HWND dialog) {
    SendMessageW(GetDlgItem(dialog, kSettingsTrayCombo), CB_SETCURSEL, 2, 0);
    pressKey(GetDlgItem(dialog, kSettingsNoticeEdit), VK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); })) << "Esc did not close it";
  });
  EXPECT_EQ(form().windowOptions().trayIcon, TrayIconMode::Always);
}

}  // namespace
