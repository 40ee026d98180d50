#pragma once
// A plan that repeats: on the chosen days of the week, at a clock time, this program starts
// with "/at HH:MM" and the plan's switches, so that the notice, "+10 Min", the question and the
// hand-over to a running copy work as for any start. The plan lives as one task of the user's in
// the Task Scheduler; this file says what that task is, and what a task read back means.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line/command_line.h"
#include "countdown/power_actions.h"
#include "command_line/week_days.h"

struct SchedulePlan {
  WeekDays days = kEveryDay;
  ClockTime time{23, 0};
  // The action and the question; nothing: as the window has them set when the plan comes.
  std::optional<PowerActionId> action;
  AskBeforeActing ask = AskBeforeActing::Unchanged;
  // The PC is woken from sleep or hibernation for it.
  bool wake = false;
  // The program run first ("/run"); nothing: the one its user keeps when the plan comes.
  std::optional<RunFirst> run;
};

// The plan a command line's "/plan HH:MM" sets up, with its /days (every day without), its
// action and question switches (the window's choice when it comes, without them) and /wake.
SchedulePlan planOf(const Commands& commands);

// The task starts this long before the plan's time, so that the countdown's last minute with
// its notice comes before the time, as for a countdown of that length started by hand.
constexpr int kPlanLeadMinutes = 5;

// A start that comes late (the PC woke after the plan's time, the scheduler was busy after a
// resume) still counts down one minute if the plan's time has passed by at most this many
// minutes ("/late"); a later one starts nothing and says so.
constexpr int kPlanLateMinutes = 60;

// The task's priority: 4 runs the program at normal CPU, I/O and memory priority. The Task
// Scheduler's default, 7, is for background work: below-normal CPU priority, low I/O and memory
// priority, so that the countdown, the notice and the save before the action would lag behind a
// game or an encode.
constexpr int kPlanTaskPriority = 4;

// "Mo–Fr 23:00".
std::string planSummary(const SchedulePlan& plan);

// The task's trigger: the days and the time of day at which the Task Scheduler starts the
// program, kPlanLeadMinutes before the plan's time, on the day before where that is before
// midnight (a plan for Monday 00:02 starts on Sunday at 23:57).
struct PlanTrigger {
  WeekDays days;
  ClockTime start;
};
PlanTrigger planTrigger(const SchedulePlan& plan);

// The words the task passes to the program: "/at HH:MM", "/late" with kPlanLateMinutes, the
// action's switch, "/ask" or "/noask", "/run" with its path, "/runargs" and "/runwait", each
// only where the plan has it.
std::vector<std::string> planArguments(const SchedulePlan& plan);

// A calendar day, for the trigger's start (the first day it may come).
struct CalendarDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

// The task as the Task Scheduler's XML (schema 1.2) for the program at programPath (UTF-8),
// starting from that day: a weekly trigger, the program with planArguments, run only while the
// user is signed in, on battery as on mains, no catching up of a missed start (a power-off
// right after the next boot would be the worst surprise), no time limit (the timer waits with
// its window open), woken for only where the plan says so, every start run even while the
// program an earlier one started still runs (it hands its switches to that copy and ends), at
// kPlanTaskPriority.
std::string planTaskXml(const SchedulePlan& plan, const std::string& programPath,
                        CalendarDate firstDay);

// The task of the plan for that user, in the Task Scheduler's root folder.
std::string planTaskName(const std::string& userName);

// What the Task Scheduler does with a start while the program of an earlier start still runs
// (MultipleInstancesPolicy, TASK_INSTANCES_POLICY in its order).
enum class TaskInstances { Parallel, Queue, IgnoreNew, StopExisting };

// The task as the Task Scheduler gives it back.
struct ScheduledTask {
  ScheduledTask() = default;
  // What it starts, when and whether it wakes the PC; its settings are set apart.
  ScheduledTask(std::string command, std::string arguments, std::optional<WeekDays> triggerDays,
                bool wakeToRun)
      : command(std::move(command)),
        arguments(std::move(arguments)),
        triggerDays(triggerDays),
        wakeToRun(wakeToRun) {}

  std::string command;    // the program it starts, as stored (quotes around it removed)
  std::string arguments;  // the words it passes, as one text
  // The weekly trigger's days; nothing where the task has no weekly trigger that can be read.
  std::optional<WeekDays> triggerDays;
  bool wakeToRun = false;
  // Its settings; nothing where they cannot be read.
  std::optional<TaskInstances> instances;
  std::optional<int> priority;
};

// What a task read back plans, as far as it says: the time from its "/at", the action and the
// question from its words, the days from its trigger (shifted back across midnight as
// planTrigger shifts them), waking from its settings. Nothing for a task whose words are not a
// plan's (another program's, or changed by hand beyond recognition).
struct PlanReadBack {
  SchedulePlan plan;
  bool daysKnown = false;  // the trigger could be read; otherwise plan.days is every day
};
std::optional<PlanReadBack> planFromTask(const ScheduledTask& task);

// Whether the task was saved by an earlier version of this program, as far as its settings
// tell: a later start ignored while the program of an earlier one still runs (which it does
// after a sleep, a "Nein", Stop or a window left open: the plan then came on its first evening
// only), or a priority other than kPlanTaskPriority (the scheduler's background default).
bool olderTaskForm(const ScheduledTask& task);

// The program the task starts, without the quotes around it.
std::string programOf(const ScheduledTask& task);

// Whether the task starts the program at that path (UTF-8), as the system compares file names
// of ASCII letters: without regard to case.
bool startsProgramAt(const ScheduledTask& task, const std::string& programPath);
