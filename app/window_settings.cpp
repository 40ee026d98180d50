#include "app/window_settings.h"

#include <algorithm>
#include <string>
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

// The wait for quiet, in a section of its own: the window's section keeps its seven keys.
constexpr const char* kQuietSection = "QuietWait";
constexpr const char* kQuietNetworkOn = "NetworkOn";
constexpr const char* kQuietNetworkKBps = "NetworkKBps";
constexpr const char* kQuietCpuOn = "CpuOn";
constexpr const char* kQuietCpuPercent = "CpuPercent";
constexpr const char* kQuietInputOn = "InputOn";
constexpr const char* kQuietMinutes = "Minutes";
constexpr const char* kQuietSoundOn = "SoundOn";
constexpr const char* kQuietDiskOn = "DiskOn";
constexpr const char* kQuietDiskMBps = "DiskMBps";

// The thresholds of the wait for quiet get their section only once they differ from the first
// defaults: the file of a user who never changed them keeps the window's seven keys alone, and
// going back to the defaults takes the section out again.
void writeQuietSettings(TXMLConfig& config, const QuietSettings& quiet) {
  if (quiet == QuietSettings{}) {
    std::vector<std::string> keys;
    config.ReadKeys(kQuietSection, keys);
    if (!keys.empty()) config.DeleteSection(kQuietSection);
    return;
  }
  config.WriteBoolean(kQuietSection, kQuietNetworkOn, quiet.networkOn);
  config.WriteInteger(kQuietSection, kQuietNetworkKBps, quiet.networkKBps);
  config.WriteBoolean(kQuietSection, kQuietCpuOn, quiet.cpuOn);
  config.WriteInteger(kQuietSection, kQuietCpuPercent, quiet.cpuPercent);
  config.WriteBoolean(kQuietSection, kQuietInputOn, quiet.inputOn);
  config.WriteInteger(kQuietSection, kQuietMinutes, quiet.minutes);
  config.WriteBoolean(kQuietSection, kQuietSoundOn, quiet.soundOn);
  config.WriteBoolean(kQuietSection, kQuietDiskOn, quiet.diskOn);
  config.WriteInteger(kQuietSection, kQuietDiskMBps, quiet.diskMBps);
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
    const QuietSettings defaults;
    QuietSettings quiet;
    quiet.networkOn = config.ReadBoolean(kQuietSection, kQuietNetworkOn, defaults.networkOn);
    quiet.networkKBps = config.ReadInteger(kQuietSection, kQuietNetworkKBps, defaults.networkKBps);
    quiet.cpuOn = config.ReadBoolean(kQuietSection, kQuietCpuOn, defaults.cpuOn);
    quiet.cpuPercent = config.ReadInteger(kQuietSection, kQuietCpuPercent, defaults.cpuPercent);
    quiet.inputOn = config.ReadBoolean(kQuietSection, kQuietInputOn, defaults.inputOn);
    quiet.minutes = config.ReadInteger(kQuietSection, kQuietMinutes, defaults.minutes);
    quiet.soundOn = config.ReadBoolean(kQuietSection, kQuietSoundOn, defaults.soundOn);
    quiet.diskOn = config.ReadBoolean(kQuietSection, kQuietDiskOn, defaults.diskOn);
    quiet.diskMBps = config.ReadInteger(kQuietSection, kQuietDiskMBps, defaults.diskMBps);
    window.setQuietSettings(withinRange(quiet));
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
    writeQuietSettings(config, window.quietSettings());
    // Explicitly, so that a failure reaches the caller (the destructor cannot report it).
    config.Save();
  }
  return true;
}
