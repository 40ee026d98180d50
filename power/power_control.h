#pragma once
// The power actions as the main window uses them: production passes the system's routines,
// window tests pass a recorder.
#include <cstdint>
#include <string>

class PowerControl {
 public:
  virtual ~PowerControl() = default;
  virtual bool HibernateAvailable() = 0;
  // Whether this machine may sleep (suspend).
  virtual bool SuspendAvailable() = 0;
  // True when the system accepted the request.
  virtual bool ShutDownWindows(std::uint32_t Flags) = 0;
  // True when the system hibernated (or suspended) and woke up again; false when it was not done.
  virtual bool EnterSleepState(bool Suspend) = 0;
  // Signs the user out of the own session, closing programs without asking; true when accepted.
  virtual bool LogOff() = 0;
  // Locks the screen; true when the system accepted (the lock itself comes later, if at all).
  virtual bool LockWorkStation() = 0;
  // Turns the displays off, the PC running on (PowerRoutines::TurnDisplaysOff); true when the
  // command went out.
  virtual bool TurnDisplaysOff() = 0;
  // Whether other users are signed in, whose sessions a power-off or restart ends too.
  virtual bool OtherUsersSignedIn() = 0;
  // Whether another user works at the PC while this program's user does not (PowerRoutines::
  // AnotherUserAtThePc): a power-off or restart would sign them off by force without a word.
  virtual bool AnotherUserAtThePc() = 0;
  // Why the last power action that answered false did not happen, in
  // German, ready to be shown after "…: ": the system's own message for its error code, or the
  // program's text where the program itself decided (e.g. hibernation no longer allowed, the
  // privilege could not be enabled). Empty when nothing was refused.
  virtual std::string refusalReason() const = 0;
  // Keeps the system from idle sleep while a countdown runs (PowerRoutines::KeepSystemAwake).
  virtual void KeepSystemAwake(bool awake) = 0;
};
