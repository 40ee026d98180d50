#include "app/window_settings.h"

#include <string>
#include <vector>

#include "config/xml_config.h"

namespace {

constexpr const char* kSection = "General";
constexpr const char* kLeft = "Left";
constexpr const char* kTop = "Top";
constexpr const char* kMitAbfrage = "CheckBox_MitAbfrage";
constexpr const char* kShutDown = "RadioGroup_ShutDownVariante_ShutDown";
constexpr const char* kHibernate = "RadioGroup_ShutDownVariante_Hibernate";
constexpr const char* kStunde = "SpinEdit_Stunde";
constexpr const char* kMinute = "SpinEdit_Minute";
// The wait for quiet, in a section of its own: the window's section keeps its seven keys.
constexpr const char* kQuietSection = "QuietWait";
constexpr const char* kQuietNetworkOn = "NetworkOn";
constexpr const char* kQuietNetworkKBps = "NetworkKBps";
constexpr const char* kQuietCpuOn = "CpuOn";
constexpr const char* kQuietCpuPercent = "CpuPercent";
constexpr const char* kQuietInputOn = "InputOn";
constexpr const char* kQuietMinutes = "Minutes";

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
    window.setShutDown(config.ReadBoolean(kSection, kShutDown, true));
    window.setHibernate(config.ReadBoolean(kSection, kHibernate, false));
    window.setStunde(config.ReadInteger(kSection, kStunde, 0));
    window.setMinute(config.ReadInteger(kSection, kMinute, 0));
    const QuietSettings defaults;
    QuietSettings quiet;
    quiet.networkOn = config.ReadBoolean(kQuietSection, kQuietNetworkOn, defaults.networkOn);
    quiet.networkKBps = config.ReadInteger(kQuietSection, kQuietNetworkKBps, defaults.networkKBps);
    quiet.cpuOn = config.ReadBoolean(kQuietSection, kQuietCpuOn, defaults.cpuOn);
    quiet.cpuPercent = config.ReadInteger(kQuietSection, kQuietCpuPercent, defaults.cpuPercent);
    quiet.inputOn = config.ReadBoolean(kQuietSection, kQuietInputOn, defaults.inputOn);
    quiet.minutes = config.ReadInteger(kQuietSection, kQuietMinutes, defaults.minutes);
    window.setQuietSettings(withinRange(quiet));
  } else {
    config.WriteInteger(kSection, kLeft, window.left());
    config.WriteInteger(kSection, kTop, window.top());
    config.WriteBoolean(kSection, kMitAbfrage, window.mitAbfrage());
    config.WriteBoolean(kSection, kShutDown, window.shutDown());
    config.WriteBoolean(kSection, kHibernate, window.hibernate());
    config.WriteInteger(kSection, kStunde, window.stunde());
    config.WriteInteger(kSection, kMinute, window.minute());
    writeQuietSettings(config, window.quietSettings());
    // Explicitly, so that a failure reaches the caller (the destructor cannot report it).
    config.Save();
  }
  return true;
}
