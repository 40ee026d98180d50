#pragma once
// The power actions as the main window uses them: production passes the system's routines,
// window tests pass a recorder.
#include <cstdint>

class PowerControl {
 public:
  virtual ~PowerControl() = default;
  virtual bool HibernateAvailable() = 0;
  virtual bool ShutDownWindows(std::uint32_t Flags) = 0;
  virtual void EnterSleepState(bool Suspend) = 0;
  // Keeps the system from idle sleep while a countdown runs (PowerRoutines::KeepSystemAwake).
  virtual void KeepSystemAwake(bool awake) = 0;
};
