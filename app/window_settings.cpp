#include "app/window_settings.h"

#include <algorithm>
#include <vector>

#include "config/xml_config.h"

namespace {

constexpr const char* kSection = "General";
constexpr const char* kLeft = "Left";
constexpr const char* kTop = "Top";
constexpr const char* kMitAbfrage = "CheckBox_MitAbfrage";
constexpr const char* kStunde = "SpinEdit_Stunde";
constexpr const char* kMinute = "SpinEdit_Minute";
// The chosen action by its switch name, after the keys of the window's controls. The radio
// buttons' keys keep their meaning, so a reader that knows only them sees neither checked
// when an action without a radio button is chosen, and does nothing at expiry.
constexpr const char* kBeiAblauf = "BeiAblauf";

bool hasKey(const TXMLConfig& config, const char* key) {
  std::vector<std::string> keys;
  config.ReadKeys(kSection, keys);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

bool DoSetup(SettingsWindow& window, const std::string& Setup_Pfad, const std::string& Setup_File,
             bool Lesen) {
  TXMLConfig config(Setup_Pfad + Setup_File);
  config.SetBackup(false);

  if (Lesen) {
    // Each value goes to the window as soon as it is read, so the window's own rules (option
    // group, delay carry, screen snap) act on it in this order, and a bad value stops the
    // reading with the earlier values applied.
    window.setLeft(config.ReadInteger(kSection, kLeft, 10));
    window.setTop(config.ReadInteger(kSection, kTop, 10));
    window.setMitAbfrage(config.ReadBoolean(kSection, kMitAbfrage, false));
    for (const PowerActionEntry& entry : powerActions()) {
      if (entry.option)
        window.setOptionChecked(entry.id, config.ReadBoolean(kSection, entry.option->settingsKey,
                                                             entry.option->checkedByDefault));
    }
    window.setStunde(config.ReadInteger(kSection, kStunde, 0));
    window.setMinute(config.ReadInteger(kSection, kMinute, 0));
    // Only where no radio button is checked: a checked one is a later choice of a reader that
    // knows only those keys. An unknown name (a later version's action) chooses nothing.
    const std::optional<PowerActionId> named =
        powerActionNamed(config.ReadString(kSection, kBeiAblauf, ""));
    if (named && !powerAction(*named).option && !window.chosenAction()) window.chooseAction(*named);
  } else {
    config.WriteInteger(kSection, kLeft, window.left());
    config.WriteInteger(kSection, kTop, window.top());
    config.WriteBoolean(kSection, kMitAbfrage, window.mitAbfrage());
    for (const PowerActionEntry& entry : powerActions()) {
      if (entry.option)
        config.WriteBoolean(kSection, entry.option->settingsKey, window.optionChecked(entry.id));
    }
    config.WriteInteger(kSection, kStunde, window.stunde());
    config.WriteInteger(kSection, kMinute, window.minute());
    // A file that never held an action without a radio button stays as the radio buttons' keys
    // alone make it.
    const std::optional<PowerActionId> chosen = window.chosenAction();
    const bool menuOnly = chosen && !powerAction(*chosen).option;
    if (menuOnly || hasKey(config, kBeiAblauf))
      config.WriteString(kSection, kBeiAblauf,
                         chosen ? std::string(powerAction(*chosen).switchName) : std::string());
    // Explicitly, so that a failure reaches the caller (the destructor cannot report it).
    config.Save();
  }
  return true;
}
