// "Starten um …" and "Zeitplan …" in the real window menu, with a stand-in Task Scheduler: the
// dialogs driven from a second thread as a user would (fields, check boxes, the action's list,
// buttons, Tab, Enter, Esc), the messages about bad entries and refusals, what the start and the
// saved plan are, and what the menu entry says about the plan.
#include <windows.h>

#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_entries.h"
#include "app/schedule_plan.h"
#include "app/win/dpi_win.h"
#include "app/win/plan_dialog_win.h"
#include "app/win/start_at_dialog_win.h"
#include "app/win/window_menu_win.h"
#include "common/win/wide_string_win.h"
#include "tests/window/assistive_view_win.h"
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
  } cases[] = {
      {"Starten um",
       WindowMenu::kStartAtCommand,
       kStartAtDialogClass,
       false,
       {kStartAtTimeEdit, IDOK, IDCANCEL}},
      {"Zeitplan, new", WindowMenu::kPlanCommand, kPlanDialogClass, false, planIds},
      {"Zeitplan, stored", WindowMenu::kPlanCommand, kPlanDialogClass, true, withRemove},
  };
  const DWORD thread = GetCurrentThreadId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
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
  EXPECT_EQ(planEntry(), L"Zeitplan …");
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
  EXPECT_NE(scheduler_.xml.find("<Arguments>/at 22:30 /restart /ask</Arguments>"),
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
            (std::vector<std::wstring>{L"Ausschalten", L"Neu starten", L"Abmelden", L"Sperren"}));
  EXPECT_NE(scheduler_.xml.find("<Arguments>/at 23:00 /restart /noask</Arguments>"),
            std::string::npos)
      << scheduler_.xml;
}

TEST_F(PlanDialogsTest, AStoredPlanFillsTheDialogAndIsRemoved) {
  scheduler_.task =
      storedTask(planOwner_.programPath, "/at 23:00 /hibernate /noask", kWeekdays, true);
  EXPECT_EQ(planEntry(), L"Zeitplan … (Mo–Fr 23:00)");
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
  EXPECT_EQ(planEntry(), L"Zeitplan …");
}

TEST_F(PlanDialogsTest, AMovedProgramIsNotedAndSavingTakesThisOnesPath) {
  scheduler_.task =
      storedTask("D:\\Alt\\ShutdownTimer.exe", "/at 6:45 /poweroff /ask", kWeekend, false);
  EXPECT_EQ(planEntry(), L"Zeitplan … (Sa, So 06:45, Programm verschoben)");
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
  EXPECT_EQ(planEntry(), L"Zeitplan …");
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
      {"none", std::nullopt, false, L"Zeitplan …"},
      {"weekdays", storedTask(here, "/at 23:00 /hibernate", kWeekdays, false), false,
       L"Zeitplan … (Mo–Fr 23:00)"},
      // The path as the system compares it: without regard to case, quotes around it.
      {"same program",
       storedTask("\"c:\\tools\\ABSCHALT-TIMER\\shutdowntimer.exe\"", "/at 7:05", kEveryDay, false),
       false, L"Zeitplan … (Mo–So 07:05)"},
      {"moved", storedTask("E:\\ShutdownTimer.exe", "/at 23:00", kWeekdays, false), false,
       L"Zeitplan … (Mo–Fr 23:00, Programm verschoben)"},
      // A trigger that cannot be read (as under Wine) does not show as every day.
      {"days unknown", storedTask(here, "/at 00:02", std::nullopt, false), false,
       L"Zeitplan … (00:02)"},
      {"not a plan's words", storedTask("", "", std::nullopt, false), false,
       L"Zeitplan … (von Hand geändert)"},
      {"refused", storedTask(here, "/at 23:00", kWeekdays, false), true, L"Zeitplan …"},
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

// Moved to a monitor of 144 dpi, each dialog places its controls and sizes its font half as
// large again as at 96 dpi.
TEST_F(PlanDialogsTest, AtAnotherResolutionTheControlsAreScaled) {
  const struct {
    const char* name;
    UINT command;
    const wchar_t* className;
  } cases[] = {
      {"Starten um", WindowMenu::kStartAtCommand, kStartAtDialogClass},
      {"Zeitplan", WindowMenu::kPlanCommand, kPlanDialogClass},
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
