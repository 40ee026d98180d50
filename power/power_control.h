#pragma once
// The power actions as the main window uses them: production passes the system's routines,
// window tests pass a recorder.
#include <cstdint>
#include <string>

class PowerControl {
 public:
  virtual ~PowerControl() = default;
  virtual bool HibernateAvailable() = 0;
  // True when the system accepted the request.
  virtual bool ShutDownWindows(std::uint32_t Flags) = 0;
  // True when the system hibernated (or suspended) and woke up again; false when it was not done.
  virtual bool EnterSleepState(bool Suspend) = 0;
  // Why the last ShutDownWindows or EnterSleepState that answered false did not happen, in
  // German, ready to be shown after "…: ": the system's own message for its error code, or the
  // program's text where the program itself decided (e.g. hibernation no longer allowed, the
  // privilege could not be enabled). Empty when nothing was refused.
  virtual std::string refusalReason() const = 0;
  // Keeps the system from idle sleep while a countdown runs (PowerRoutines::KeepSystemAwake).
  virtual void KeepSystemAwake(bool awake) = 0;
};
