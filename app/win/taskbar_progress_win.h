#pragma once
// The countdown's progress on the window's task bar button. The main window receives it as an
// interface: production passes the system's, window tests pass a recorder.
#include <windows.h>

#include <cstdint>
#include <memory>

class TaskbarProgress {
 public:
  virtual ~TaskbarProgress() = default;
  // The task bar has made the window's button (its "TaskbarButtonCreated" message); progress
  // can be shown from now on.
  virtual void buttonCreated(HWND window) = 0;
  // Shows the progress bar's position and maximum (a maximum of 0: an empty bar).
  virtual void show(std::int32_t position, std::int32_t maximum) = 0;
  // An indeterminate progress: the program waits for something without knowing how long.
  virtual void showBusy() = 0;
  // No progress on the button: the window is idle.
  virtual void hide() = 0;
};

// Through ITaskbarList3 (Windows 7 and later). Where the task bar offers no such interface
// (older Windows, Wine) it shows nothing and reports nothing. Each call goes to Explorer, so
// only a change the button can show is passed on: a new state, or a new value in steps of a
// thousandth of the bar.
class SystemTaskbarProgress final : public TaskbarProgress {
 public:
  SystemTaskbarProgress();
  SystemTaskbarProgress(const SystemTaskbarProgress&) = delete;
  SystemTaskbarProgress& operator=(const SystemTaskbarProgress&) = delete;
  ~SystemTaskbarProgress() override;

  void buttonCreated(HWND window) override;
  void show(std::int32_t position, std::int32_t maximum) override;
  void showBusy() override;
  void hide() override;

 private:
  struct State;  // keeps the shell's headers out of this one
  std::unique_ptr<State> state_;
};

// The message the task bar sends when it has made a window's button.
UINT taskbarButtonCreatedMessage();
// Lets that message through to window when the program runs with more rights than the task bar
// (started as administrator), which would otherwise filter it out.
void allowTaskbarButtonCreated(HWND window);
