#pragma once
// Reading and writing the remembered window state (position, options, delay) through the
// XML settings store.
#include <optional>
#include <string>

#include "app/dialogs/window_options.h"
#include "app/recent_starts.h"
#include "countdown/power_actions.h"
#include "quiet_wait/quiet_wait.h"

// The window values that DoSetup reads and writes. Setters act at once, as the real window
// does: checking one option unchecks the other and any action chosen in the window menu,
// setting a delay field runs the delay rule, and moving the window is subject to the screen
// snap.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  virtual int left() const = 0;
  virtual void setLeft(int value) = 0;
  virtual int top() const = 0;
  virtual void setTop(int value) = 0;
  virtual bool mitAbfrage() const = 0;
  virtual void setMitAbfrage(bool value) = 0;
  // The radio button of an action that has one (the actions' table names it); unchecking it
  // leaves the others as they are.
  virtual bool optionChecked(PowerActionId action) const = 0;
  virtual void setOptionChecked(PowerActionId action, bool value) = 0;
  // The action chosen, by a radio button or in the window menu; choosing one unchooses the rest.
  virtual std::optional<PowerActionId> chosenAction() const = 0;
  virtual void chooseAction(PowerActionId action) = 0;
  virtual int stunde() const = 0;
  virtual void setStunde(int value) = 0;
  virtual int minute() const = 0;
  virtual void setMinute(int value) = 0;
  // The thresholds of the wait for quiet.
  virtual QuietSettings quietSettings() const = 0;
  virtual void setQuietSettings(const QuietSettings& value) = 0;
  // The choices of "Einstellungen …".
  virtual WindowOptions windowOptions() const = 0;
  virtual void setWindowOptions(const WindowOptions& value) = 0;
  // The delays and clock times started lately.
  virtual RecentStarts recentStarts() const = 0;
  virtual void setRecentStarts(const RecentStarts& value) = 0;
};

// Lesen true reads the file Setup_Pfad + Setup_File into the window, false writes the window's
// values into it (saved only when a value changed). Always answers true; errors are thrown.
bool DoSetup(SettingsWindow& window, const std::string& Setup_Pfad, const std::string& Setup_File,
             bool Lesen);
