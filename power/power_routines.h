#pragma once
// Switching the computer off, hibernating it, finding out whether it may hibernate, and keeping
// it from idle sleep while a countdown runs. None of these routines shows anything: a refused
// power action answers false and leaves its reason in refusalReason for the window to show.
#include <cstdint>
#include <optional>
#include <string>

#include "power/power_os_calls.h"
#include "power/table_owned.h"

// How this machine sleeps. Where the power-management library allows a sleep state (S1 to S3),
// that is asked for, as always. A Modern Standby machine has none of them: its sleep is the
// low-power idle of the working state, which begins when the displays go off while nothing
// keeps the system awake, as the Start menu's sleep does it there. Neither: no sleep is offered,
// and never a hibernation in its place, whatever hibernation allows.
enum class SleepWay { None, SleepState, ModernStandby };
SleepWay sleepWay(bool sleepStateAllowed, std::optional<bool> modernStandby);

class PowerRoutines {
 public:
  explicit PowerRoutines(PowerOsCalls& os) : os_(os) {}
  PowerRoutines(const PowerRoutines&) = delete;
  PowerRoutines& operator=(const PowerRoutines&) = delete;

  // Whether this machine may hibernate; asks the power-management library, loaded only for the
  // question.
  bool HibernateAvailable();
  // Enables the shutdown privilege where it can and asks the system to shut down as Flags say
  // (ExitWindowsEx's flags; 12: power off, closing applications without asking), logged as a
  // planned shutdown. A power-off or restart goes the forced way of newer systems where they
  // have it. True when the system accepted.
  bool ShutDownWindows(std::uint32_t Flags);
  // Whether this machine may sleep (suspend): a sleep state the power-management library
  // allows, or Modern Standby (sleepWay).
  bool SuspendAvailable();
  // Signs the user out of the own session, closing programs without asking them. True when the
  // system accepted.
  bool LogOff();
  // Locks the screen; the program goes on. True when the system accepted.
  bool LockWorkStation();
  // Whether users other than the one in this session are signed in (their sessions connected
  // or not; not the system's own sessions): a power-off or restart ends their sessions too,
  // and their unsaved work is lost. False when the system cannot tell.
  bool OtherUsersSignedIn();
  // Whether another user works at this PC while the program's own user does not: the own
  // session is not the one at the PC's screen and keyboard (its user switched away or was
  // disconnected, or reaches it through Remote Desktop), and another user's session is active
  // (at the screen, or connected through Remote Desktop). A power-off or restart would then
  // end that user's session by force with no word on their screen. False where the system
  // cannot tell (no list of sessions, the own one not in it): the action goes ahead as before.
  bool AnotherUserAtThePc();
  // Fills HibernateAllowed and SuspendAllowed; a missing library or function leaves them as
  // they are.
  void QueryPowerCapabilities();
  // Whether the version query succeeds and reports the NT platform.
  bool IsNTPlatform();
  // Hibernates (Suspend false) or suspends (Suspend true) when the machine allows it and the
  // shutdown privilege can be enabled. True only when the system went down and woke up again.
  // On a Modern Standby machine a suspend gives up the program's own power request and turns
  // the displays off; true when that went out (the standby follows as the system decides).
  bool EnterSleepState(bool Suspend);
  // Turns the displays off; the PC goes on running. True when the command went out.
  bool TurnDisplaysOff();
  // Why the last power action (ShutDownWindows, EnterSleepState, LogOff, LockWorkStation) did
  // not happen, in German, to be shown
  // after "…: "; empty when it was not refused (each of them starts with an empty reason).
  const std::string& refusalReason() const { return refusal_; }
  // While awake is true the system does not fall into idle sleep (the display may still switch
  // off); false gives that up again. A sleep the user asks for still happens. A second true
  // holds the one request; false without a preceding true does nothing.
  void KeepSystemAwake(bool awake);

  // Capabilities as QueryPowerCapabilities last found them; the one instance of this class lives
  // as long as the program, so they are program-wide.
  bool HibernateAllowed = false;
  bool SuspendAllowed = false;

 private:
  // Keeps the reason and answers false, for `return refuse(...)`.
  bool refuse(std::string reason);
  // The system's text for the code a refused call left.
  std::string describeError(std::uint32_t code);
  // False where the hibernation file serves fast start-up only.
  bool fullHibernationFile();
  // How this machine sleeps, with SuspendAllowed as QueryPowerCapabilities last found it.
  SleepWay currentSleepWay();
  // The sleep of a Modern Standby machine.
  bool enterModernStandby();

  PowerOsCalls& os_;
  std::string refusal_;
  // While awake: the power request held, or nothing where the thread's execution state
  // stands in for it (systems without power requests, or one that refused the request).
  bool awake_ = false;
  std::optional<OwnedPowerRequest> request_;
};
