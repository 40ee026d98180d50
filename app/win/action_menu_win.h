#pragma once
// "Bei Ablauf" in the window menu: one radio item per power action, in the order of the actions'
// table. The first two choose what the window's radio buttons choose; the others are chosen
// here alone. An action the machine cannot do is greyed. Below it, while a countdown with a
// power action runs, "+10 Min", as the notice offers it: reachable from the main window too.
#include <windows.h>

#include <array>
#include <optional>

#include "countdown/power_actions.h"

class ActionMenu {
 public:
  // Command ids below the system's own, with the low four bits clear, which WM_SYSCOMMAND
  // reserves.
  static constexpr UINT kFirstCommand = 0x0300;
  static constexpr UINT kCommandStep = 0x10;
  static constexpr UINT kExtendCommand = 0x0500;  // "+10 Min"

  // Inserts the submenu into the window menu as the first of the program's own entries, which
  // follow the last separator.
  void attach(HMENU systemMenu);
  // For WM_INITMENUPOPUP: when the submenu opens, marks the chosen action (none when nothing is
  // chosen) and greys what is not offered (by the actions' table's order).
  void opening(HMENU menu, std::optional<PowerActionId> chosen,
               const std::array<bool, kPowerActionCount>& notOffered) const;
  // For WM_INITMENUPOPUP of the window menu: "+10 Min" stands right after "Bei Ablauf" while
  // offered, and is gone otherwise.
  void offerExtension(HMENU systemMenu, bool offered) const;
  // The action a command of the submenu chooses.
  static std::optional<PowerActionId> chosenAction(UINT command);
  static UINT command(PowerActionId action);

 private:
  HMENU actions_ = nullptr;  // owned by the system menu, which the window owns
};
