#pragma once
// The Task Scheduler as the plan uses it: the system's through its COM interface (win/), a fake
// in the tests. Tasks live in the root folder and run as the user who saved them, only while
// that user is signed in.
#include <optional>
#include <string>

#include "plan/schedule_plan.h"
#include "common/program_error.h"

// The Task Scheduler refused (a policy, the service stopped, no access); the message says what
// was to be done and the scheduler's reason, in German.
class TaskSchedulerError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

class TaskScheduler {
 public:
  virtual ~TaskScheduler() = default;
  // Creates the task of that name from its XML, or replaces the one there. Throws
  // TaskSchedulerError.
  virtual void registerTask(const std::string& name, const std::string& xml) = 0;
  // The task of that name; nothing where there is none. Throws TaskSchedulerError.
  virtual std::optional<ScheduledTask> findTask(const std::string& name) = 0;
  // Removes it; false where there was none. Throws TaskSchedulerError.
  virtual bool deleteTask(const std::string& name) = 0;
};

// The plan of a user as the Task Scheduler holds it.
struct StoredPlan {
  // What the task plans; nothing where its words are no plan's (changed by hand, or a Task
  // Scheduler that keeps no command).
  std::optional<PlanReadBack> plan;
  // The task starts a program at another path than this one (the program was moved).
  bool otherProgram = false;
};

// Who saves the plan, for which program, on which day.
struct PlanOwner {
  std::string userName;
  std::string programPath;  // UTF-8
  CalendarDate today;
};

// Registers the plan as the user's task, replacing an earlier one.
void savePlan(TaskScheduler& scheduler, const PlanOwner& owner, const SchedulePlan& plan);
// Removes the user's plan; false where there was none.
bool removePlan(TaskScheduler& scheduler, const PlanOwner& owner);
// The user's plan; nothing where there is none. A plan that an earlier version of this program
// saved (olderTaskForm) is saved again in this version's form, for the program it starts, on
// the days and at the time it has, without a word: its user saved a plan, not the scheduler's
// settings. Where the scheduler refuses that, the plan stays as it was, and the next reading
// tries again.
std::optional<StoredPlan> storedPlan(TaskScheduler& scheduler, const PlanOwner& owner);

// What "/plan HH:MM" or "/plan off" comes to: the plan set up or removed (also when there was
// none), or the Task Scheduler's refusal with its message; nothing else happens.
struct PlanCommandOutcome {
  bool done = true;
  std::string refusal;  // German, for a message box, when not done
};
PlanCommandOutcome runPlanCommand(const Commands& commands, TaskScheduler& scheduler,
                                  const PlanOwner& owner);
