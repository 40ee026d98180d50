#pragma once
// The power routines over the real operating system, as the main window receives them.
#include <cstdint>
#include <string>

#include "power/power_control.h"
#include "power/power_routines.h"
#include "power/win/power_os_calls_win.h"

class SystemPowerControl final : public PowerControl {
 public:
  SystemPowerControl() = default;
  SystemPowerControl(const SystemPowerControl&) = delete;
  SystemPowerControl& operator=(const SystemPowerControl&) = delete;

  bool HibernateAvailable() override { return routines_.HibernateAvailable(); }
  bool ShutDownWindows(std::uint32_t Flags) override { return routines_.ShutDownWindows(Flags); }
  bool SuspendAvailable() override { return routines_.SuspendAvailable(); }
  bool EnterSleepState(bool Suspend) override { return routines_.EnterSleepState(Suspend); }
  bool LogOff() override { return routines_.LogOff(); }
  bool LockWorkStation() override { return routines_.LockWorkStation(); }
  bool TurnDisplaysOff() override { return routines_.TurnDisplaysOff(); }
  bool OtherUsersSignedIn() override { return routines_.OtherUsersSignedIn(); }
  bool AnotherUserAtThePc() override { return routines_.AnotherUserAtThePc(); }
  std::string refusalReason() const override { return routines_.refusalReason(); }
  void KeepSystemAwake(bool awake) override { routines_.KeepSystemAwake(awake); }

 private:
  WinPowerOsCalls os_;  // declared first: the routines give their power request back through it
  PowerRoutines routines_{os_};
};
