#pragma once
// The power actions a countdown can end in, as one table. Each row says which option of the
// window chooses the action, its command-line switch, the question asked before it, the
// notice's texts, the message when the system refuses it, and the power routine that carries it
// out. Rows are in order of precedence:
// where several options are checked, the first wins.
#include <array>
#include <string_view>

#include "app/main_window_layout.h"
#include "power/power_control.h"

enum class PowerActionId { PowerOff, Hibernate };

struct PowerActionEntry {
  PowerActionId id;
  ControlId option;             // the radio button that chooses it
  std::string_view switchName;  // on the command line, after "/" or "-"
  int question;                 // asked at expiry when "Mit Abfrage" is checked
  int noticeSeconds;            // the notice's text for %1 seconds
  int noticeOneSecond;          // and for one second
  int refused;                  // shown when the system does not do it; %1 is the reason
  // Whether this machine can do it at all; an action it cannot do is never offered.
  bool (*available)(PowerControl& power);
  int unavailable;  // the command line's refusal where it is not available
  // Carries it out; false when the system refused.
  bool (*carryOut)(PowerControl& power);
  // Shown when the program still runs a while after the system accepted the action (%1: the
  // time it did, HH:MM); 0 where the program goes on by design (after a hibernation).
  int notCarriedOut;
};

constexpr std::size_t kPowerActionCount = 2;

const std::array<PowerActionEntry, kPowerActionCount>& powerActions();
const PowerActionEntry& powerAction(PowerActionId id);
