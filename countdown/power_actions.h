#pragma once
// The power actions a countdown can end in, as one table. Each row says how the window offers
// the action (its radio button, if it has one, and its entry under "Bei Ablauf" in the window
// menu), its command-line switch, the question asked before it, the notice's texts, the message
// when the system refuses it, whether this machine can do it, and the power routine that carries
// it out. Rows are in order of precedence: where several options are checked, the first wins.
#include <array>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "power/power_control.h"

enum class PowerActionId { PowerOff, Hibernate, Sleep, Restart, LogOff, Lock, DisplayOff };

// The window's radio buttons for power actions, as the actions' table names them; which control
// each one is, the window's layout says (optionControl in app/main_window_layout.h).
enum class OptionButton { ShutDown, Hibernate };

// One of the window's radio buttons, and the settings key that remembers whether it is checked.
struct PowerActionOption {
  OptionButton button;
  const char* settingsKey;
  bool checkedByDefault;  // when the settings file lacks the key
};

struct PowerActionEntry {
  PowerActionId id;
  // The window's radio button that chooses it; none for an action chosen in the window menu
  // alone, which the idle status line then names.
  std::optional<PowerActionOption> option;
  std::string_view switchName;  // on the command line, after "/" or "-"; also its settings value
  int menuItem;                 // its name in the idle status line and the plan's list
  int menuEntry;                // its entry under "Bei Ablauf", with its key marked ("&")
  int question;                 // asked at expiry when "Mit Abfrage" is checked
  int noticeSeconds;            // the notice's text for %1 seconds
  int noticeOneSecond;          // and for one second
  int refused;                  // shown when the system does not do it; %1 is the reason
  // Whether this machine can do it at all; an action it cannot do is never offered.
  bool (*available)(PowerControl& power);
  int unavailable;  // the command line's refusal where it is not available
  // Carries it out; false when the system refused.
  bool (*carryOut)(PowerControl& power);
  // Shown when the system accepted the action but it did not come (%1: the time the system
  // accepted it, HH:MM): the program still runs notCarriedOutAfter seconds later, or, for the
  // lock, the session's lock was not reported by then. 0 where the program goes on by design
  // and nothing shows whether it worked (hibernate, sleep).
  int notCarriedOut;
  std::int32_t notCarriedOutAfter;
  // Whether it ends the sessions of other users signed in too, whose unsaved work is lost: the
  // question and the notice say so first.
  bool endsOtherSessions;
  // Shown instead of carrying it out while another user works at the PC and this program's
  // user does not (PowerControl::AnotherUserAtThePc); 0 for an action that ends no other
  // session.
  int heldForOtherUser;
  // The notice's text for more than a minute, %1 in minutes and seconds ("4:59"), where the
  // notice opens earlier than the last minute.
  int noticeMinutes;
};

constexpr std::size_t kPowerActionCount = 7;

const std::array<PowerActionEntry, kPowerActionCount>& powerActions();
const PowerActionEntry& powerAction(PowerActionId id);
// The row's place in the table.
std::size_t powerActionIndex(PowerActionId id);
// The action a switch name or settings value names (any case); none for an unknown name.
std::optional<PowerActionId> powerActionNamed(std::string_view name);
// The idle status line: "Bei Ablauf: Neu starten" for an action without a radio button, which
// the window shows nowhere else; "Status.." otherwise.
std::string idleStatusText(std::optional<PowerActionId> chosen);
