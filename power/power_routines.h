#pragma once
// Switching the computer off, hibernating it, and finding out whether it may hibernate. None of
// these routines shows anything: a refused step ends quietly, as its result says.
#include <cstdint>

#include "power/power_os_calls.h"

class PowerRoutines {
 public:
  explicit PowerRoutines(PowerOsCalls& os) : os_(os) {}

  // Whether this machine may hibernate; asks the power-management library, loaded only for the
  // question.
  bool HibernateAvailable();
  // Enables the shutdown privilege where it can and asks the system to shut down as Flags say
  // (12: power off, closing applications without asking). True when the system accepted.
  bool ShutDownWindows(std::uint32_t Flags);
  // Fills HibernateAllowed and SuspendAllowed; a missing library or function leaves them as
  // they are.
  void QueryPowerCapabilities();
  // Whether the version query succeeds and reports the NT platform.
  bool IsNTPlatform();
  // Hibernates (Suspend false) or suspends (Suspend true) when the machine allows it and the
  // shutdown privilege can be enabled; otherwise does nothing.
  void EnterSleepState(bool Suspend);
  // While awake is true the system does not fall into idle sleep (the display may still switch
  // off); false gives that up again. A sleep the user asks for still happens.
  void KeepSystemAwake(bool awake);

  // Capabilities as QueryPowerCapabilities last found them; the one instance of this class lives
  // as long as the program, so they are program-wide.
  bool HibernateAllowed = false;
  bool SuspendAllowed = false;

 private:
  PowerOsCalls& os_;
};
