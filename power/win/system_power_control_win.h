#pragma once
// The power routines over the real operating system, as the main window receives them.
#include <cstdint>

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
  void EnterSleepState(bool Suspend) override { routines_.EnterSleepState(Suspend); }
  void KeepSystemAwake(bool awake) override { routines_.KeepSystemAwake(awake); }

 private:
  WinPowerOsCalls os_;
  PowerRoutines routines_{os_};
};
