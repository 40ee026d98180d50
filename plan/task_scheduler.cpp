#include "plan/task_scheduler.h"

void savePlan(TaskScheduler& scheduler, const PlanOwner& owner, const SchedulePlan& plan) {
  scheduler.registerTask(planTaskName(owner.userName),
                         planTaskXml(plan, owner.programPath, owner.today));
}

bool removePlan(TaskScheduler& scheduler, const PlanOwner& owner) {
  return scheduler.deleteTask(planTaskName(owner.userName));
}

std::optional<StoredPlan> storedPlan(TaskScheduler& scheduler, const PlanOwner& owner) {
  const std::optional<ScheduledTask> task = scheduler.findTask(planTaskName(owner.userName));
  if (!task) return std::nullopt;
  StoredPlan stored;
  stored.plan = planFromTask(*task);
  // A task whose program cannot be read is not said to start another one.
  stored.otherProgram = !task->command.empty() && !startsProgramAt(*task, owner.programPath);
  // Only a plan that can be read whole is saved again: days that cannot be read would become
  // every day, a program that cannot be read this one.
  if (stored.plan && stored.plan->daysKnown && !task->command.empty() && olderTaskForm(*task)) {
    PlanOwner sameProgram = owner;
    sameProgram.programPath = programOf(*task);
    try {
      savePlan(scheduler, sameProgram, stored.plan->plan);
    } catch (const TaskSchedulerError&) {
      // The task stays as it was and still starts on its first evening; saving the plan in the
      // dialog names the scheduler's reason.
    }
  }
  return stored;
}

PlanCommandOutcome runPlanCommand(const Commands& commands, TaskScheduler& scheduler,
                                  const PlanOwner& owner) {
  try {
    if (commands.plan && commands.plan->off)
      removePlan(scheduler, owner);
    else
      savePlan(scheduler, owner, planOf(commands));
  } catch (const TaskSchedulerError& error) {
    return PlanCommandOutcome{false, error.what()};
  }
  return {};
}
