#pragma once
// The Task Scheduler of Windows (Vista and later) through its COM interface, ITaskService. The
// caller keeps COM initialised on its thread.
#include <windows.h>
#include <taskschd.h>

#include <optional>
#include <string>

#include "plan/task_scheduler.h"
#include "common/win/unique_resource_win.h"

// Makes the Task Scheduler's service object: the program asks COM for the system's, tests pass
// one of their own.
using TaskServiceSource = HRESULT (*)(ITaskService** service);
HRESULT systemTaskService(ITaskService** service);

class SystemTaskScheduler final : public TaskScheduler {
 public:
  explicit SystemTaskScheduler(TaskServiceSource source = systemTaskService) : source_(source) {}
  SystemTaskScheduler(const SystemTaskScheduler&) = delete;
  SystemTaskScheduler& operator=(const SystemTaskScheduler&) = delete;

  void registerTask(const std::string& name, const std::string& xml) override;
  std::optional<ScheduledTask> findTask(const std::string& name) override;
  bool deleteTask(const std::string& name) override;

 private:
  // The root folder of the local Task Scheduler, connected on first use; throws
  // TaskSchedulerError with what was to be done (textId) and the scheduler's reason.
  ITaskFolder& rootFolder(int textId);

  TaskServiceSource source_;
  ComPtr<ITaskService> service_;
  ComPtr<ITaskFolder> root_;
};

// Who the plan belongs to, the date it starts from and where this program is, as the plan needs
// them; throws ProgramError where the system cannot say.
PlanOwner currentPlanOwner();
