// What the dialogs "Starten um …" and "Zeitplan …" take and show: a clock time as "/at" reads
// it, the minute suggested, the plan the dialog opens with, and the window menu's entry.
#include "app/dialogs/dialog_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource_ids.h"

namespace {

std::string shown(const std::optional<ClockTime>& time) {
  return time ? clockTimeText(*time) : "(none)";
}

TEST(DialogEntries, AClockTimeIsWhatAtTakes) {
  const struct {
    const char* typed;
    const char* read;
  } cases[] = {
      {"23:59", "23:59"},   {"0:00", "00:00"},   {"7:05", "07:05"},   {"07:05", "07:05"},
      {" 7:05 ", "07:05"},  {"24:00", "(none)"}, {"12:60", "(none)"}, {"7:5", "(none)"},
      {"007:05", "(none)"}, {"7:005", "(none)"}, {"abc", "(none)"},   {"", "(none)"},
      {"   ", "(none)"},    {"7.05", "(none)"},  {"-7:05", "(none)"}, {"7:05:00", "(none)"},
      {"/?", "(none)"},     {"7 :05", "(none)"}, {"+7:05", "(none)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(parseClockTime(c.typed)), c.read) << '"' << c.typed << '"';
    // Whatever the field takes, "/at" takes, and the other way round.
    const std::string word = std::string(c.typed);
    if (word.find(' ') == std::string::npos && !word.empty()) {
      const ParsedCommandLine parsed = parseCommandLine({"/at", word});
      EXPECT_EQ(!parsed.error && parsed.commands.at, parseClockTime(c.typed).has_value())
          << c.typed;
    }
  }
}

TEST(DialogEntries, TheSuggestionIsTheNextWholeMinute) {
  const struct {
    ClockTime now;
    const char* suggested;
  } cases[] = {
      {{22, 14, 0}, "22:15"}, {{22, 14, 59}, "22:15"}, {{22, 59, 30}, "23:00"},
      {{23, 59, 1}, "00:00"}, {{0, 0, 0}, "00:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(clockTimeText(nextWholeMinute(c.now)), c.suggested);
}

StoredPlan stored(const std::string& arguments, std::optional<WeekDays> days, bool moved) {
  ScheduledTask task;
  task.command = "C:\\Timer\\ShutdownTimer.exe";
  task.arguments = arguments;
  task.triggerDays = days;
  StoredPlan plan;
  plan.plan = planFromTask(task);
  plan.otherProgram = moved;
  return plan;
}

constexpr WeekDays kWeekdays = {true, true, true, true, true, false, false};

TEST(DialogEntries, TheMenuEntryShowsThePlanAndWhatIsAmissWithIt) {
  const struct {
    const char* name;
    std::optional<StoredPlan> plan;
    const char* entry;
  } cases[] = {
      {"no plan", std::nullopt, "&Zeitplan …"},
      {"weekdays", stored("/at 23:00 /hibernate", kWeekdays, false), "&Zeitplan … (Mo–Fr 23:00)"},
      {"moved", stored("/at 6:45", kWeekdays, true),
       "&Zeitplan … (Mo–Fr 06:45, Programm verschoben)"},
      {"days unknown", stored("/at 23:00", std::nullopt, false), "&Zeitplan … (23:00)"},
      {"no day in the trigger", stored("/at 23:00", WeekDays{}, false), "&Zeitplan … (23:00)"},
      {"words that are no plan's", stored("/start 5", kWeekdays, false),
       "&Zeitplan … (von Hand geändert)"},
      {"no words, moved", stored("", std::nullopt, true), "&Zeitplan … (von Hand geändert)"},
  };
  for (const auto& c : cases) EXPECT_EQ(planMenuText(c.plan), c.entry) << c.name;
}

TEST(DialogEntries, TheDialogOpensWithTheStoredPlanOrTheWindowsChoices) {
  using A = PowerActionId;
  const std::vector<A> all = {A::PowerOff, A::Hibernate, A::Sleep, A::Restart, A::LogOff, A::Lock};
  const std::vector<A> noSleep = {A::PowerOff, A::Hibernate, A::Restart, A::LogOff, A::Lock};
  const std::vector<A> none;
  const struct {
    const char* name;
    std::optional<StoredPlan> plan;
    std::vector<A> offered;
    std::optional<A> chosen;
    bool asks;
    std::optional<A> action;
    AskBeforeActing ask;
    bool exists;
    int note;
  } cases[] = {
      {"new: the window's action and question", std::nullopt, all, A::Restart, true, A::Restart,
       AskBeforeActing::Ask, false, 0},
      {"new, not asking", std::nullopt, all, A::PowerOff, false, A::PowerOff,
       AskBeforeActing::NoAsk, false, 0},
      {"new, the window's action not offered", std::nullopt, noSleep, A::Sleep, false, A::PowerOff,
       AskBeforeActing::NoAsk, false, 0},
      {"new, nothing chosen", std::nullopt, noSleep, std::nullopt, false, A::PowerOff,
       AskBeforeActing::NoAsk, false, 0},
      {"new, nothing offered", std::nullopt, none, A::PowerOff, false, std::nullopt,
       AskBeforeActing::NoAsk, false, 0},
      {"stored: its own action and question", stored("/at 23:00 /lock /noask", kWeekdays, false),
       all, A::Restart, true, A::Lock, AskBeforeActing::NoAsk, true, 0},
      {"stored without them: the window's", stored("/at 23:00", kWeekdays, false), all,
       A::Hibernate, true, A::Hibernate, AskBeforeActing::Ask, true, 0},
      {"stored with an action no longer offered", stored("/at 23:00 /sleep /ask", kWeekdays, false),
       noSleep, A::LogOff, false, A::LogOff, AskBeforeActing::Ask, true, 0},
      {"stored for another program", stored("/at 23:00 /lock", kWeekdays, true), all, A::PowerOff,
       false, A::Lock, AskBeforeActing::NoAsk, true, IDS_PLAN_NOTE_OTHER_PROGRAM},
      {"a task that is no plan's", stored("/start 5", kWeekdays, false), all, A::PowerOff, true,
       A::PowerOff, AskBeforeActing::Ask, true, IDS_PLAN_NOTE_NOT_A_PLAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlanEntry entry = planEntryFor(c.plan, c.offered, c.chosen, c.asks);
    EXPECT_EQ(entry.plan.action, c.action);
    EXPECT_EQ(entry.plan.ask, c.ask);
    EXPECT_EQ(entry.exists, c.exists);
    EXPECT_EQ(entry.note, c.note);
  }
  // The days and the time are the stored plan's; a new plan is every day at 23:00.
  const PlanEntry fresh = planEntryFor(std::nullopt, all, A::PowerOff, false);
  EXPECT_EQ(fresh.plan.days, kEveryDay);
  EXPECT_EQ(clockTimeText(fresh.plan.time), "23:00");
  EXPECT_FALSE(fresh.plan.wake);
  ScheduledTask task;
  task.arguments = "/at 0:02";
  task.triggerDays = WeekDays{false, false, false, false, false, false, true};  // Sunday 23:57
  task.wakeToRun = true;
  const PlanEntry read =
      planEntryFor(StoredPlan{planFromTask(task), false}, all, A::PowerOff, false);
  EXPECT_EQ(read.plan.days, (WeekDays{true, false, false, false, false, false, false}));
  EXPECT_EQ(clockTimeText(read.plan.time), "00:02");
  EXPECT_TRUE(read.plan.wake);
}

}  // namespace
