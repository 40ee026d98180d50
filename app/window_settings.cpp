#include "app/window_settings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_entries.h"
#include "config/str_to_int.h"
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

// The sections of the icon in the notification area, the notice and the recent starts: each
// holds only what differs from the defaults, and is there only while it holds something, so
// that the file of a user who never changed them is what an older version wrote.
constexpr const char* kTraySection = "TrayIcon";
constexpr const char* kTrayShow = "Show";  // "always" or "never"; without it, while active
constexpr const char* kTrayMinimize = "Minimize";
constexpr const char* kNoticeSection = "Notice";
constexpr const char* kNoticeMinutes = "Minutes";
constexpr const char* kNoticeSound = "Sound";
constexpr const char* kRecentSection = "Recent";
constexpr const char* kRecentDelay = "Delay";  // Delay1 .. Delay5, newest first, as "H:MM"
constexpr const char* kRecentAt = "At";        // At1 .. At3, newest first, as "HH:MM"
constexpr const char* kAlways = "always";
constexpr const char* kNever = "never";

using Entries = std::vector<std::pair<std::string, std::string>>;

// These sections are read as text and checked here, never with the store's conversions, which
// throw: whatever a section holds (a later version's values, a hand-edited file, garbage),
// what cannot be used falls back to its default and the rest of the file is read as before.
std::optional<std::int32_t> storedNumber(const TXMLConfig& config, const char* section,
                                         const char* key) {
  const std::string stored = config.ReadString(section, key, "");
  if (stored.empty()) return std::nullopt;
  try {
    return strToInt(stored);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

bool storedFlag(const TXMLConfig& config, const char* section, const char* key, bool byDefault) {
  const std::optional<std::int32_t> number = storedNumber(config, section, key);
  if (number == 0) return false;
  if (number == 1) return true;
  return byDefault;
}

WindowOptions readWindowOptions(const TXMLConfig& config) {
  WindowOptions options;
  const std::string show = config.ReadString(kTraySection, kTrayShow, "");
  if (show == kAlways) options.trayIcon = TrayIconMode::Always;
  if (show == kNever) options.trayIcon = TrayIconMode::Never;
  options.minimizeToTray = storedFlag(config, kTraySection, kTrayMinimize, options.minimizeToTray);
  const std::optional<std::int32_t> minutes = storedNumber(config, kNoticeSection, kNoticeMinutes);
  if (minutes && *minutes >= kNoticeLeadMinutesMin && *minutes <= kNoticeLeadMinutesMax)
    options.noticeMinutes = *minutes;
  options.noticeSound = storedFlag(config, kNoticeSection, kNoticeSound, options.noticeSound);
  return options;
}

RecentStarts readRecentStarts(const TXMLConfig& config) {
  // Only the keys of the list's own length are read, oldest first, so that the newest ends up
  // first and a value found twice is kept once, where it is newest. More entries, negative or
  // huge delays, 0:00 and what is no clock time are left out.
  RecentStarts recent;
  for (std::size_t i = kRecentDelayCount; i >= 1; --i) {
    const std::string stored =
        config.ReadString(kRecentSection, kRecentDelay + std::to_string(i), "");
    if (const std::optional<Delay> delay = parseRecentDelay(stored)) recent.addDelay(*delay);
  }
  for (std::size_t i = kRecentClockTimeCount; i >= 1; --i) {
    const std::string stored = config.ReadString(kRecentSection, kRecentAt + std::to_string(i), "");
    if (const std::optional<ClockTime> time = parseClockTime(stored)) recent.addClockTime(*time);
  }
  return recent;
}

// Writes the section to hold exactly these entries, in this order: taken out where there are
// none, and left alone where it holds them already, so that an unchanged file is not saved
// again. A section found more than once is replaced as a whole.
void writeOwnSection(TXMLConfig& config, const char* section, const Entries& wanted) {
  std::vector<std::string> sections;
  config.ReadSections(sections);
  const auto count = std::count(sections.begin(), sections.end(), section);
  std::vector<std::string> keys;
  config.ReadKeys(section, keys);
  // The values are compared only where the keys are the same few: a section of thousands of
  // keys is not read key by key.
  const bool same =
      count <= 1 && std::equal(keys.begin(), keys.end(), wanted.begin(), wanted.end(),
                               [&](const std::string& key, const auto& entry) {
                                 return key == entry.first &&
                                        config.ReadString(section, key, "") == entry.second;
                               });
  if (same) return;
  for (auto i = count; i > 0; --i) config.DeleteSection(section);
  for (const auto& [key, value] : wanted) config.WriteString(section, key, value);
}

void writeWindowOptions(TXMLConfig& config, const WindowOptions& options) {
  const WindowOptions defaults;
  Entries tray;
  if (options.trayIcon == TrayIconMode::Always) tray.emplace_back(kTrayShow, kAlways);
  if (options.trayIcon == TrayIconMode::Never) tray.emplace_back(kTrayShow, kNever);
  if (options.minimizeToTray != defaults.minimizeToTray)
    tray.emplace_back(kTrayMinimize, options.minimizeToTray ? "1" : "0");
  writeOwnSection(config, kTraySection, tray);
  Entries notice;
  if (options.noticeMinutes != defaults.noticeMinutes)
    notice.emplace_back(kNoticeMinutes, std::to_string(options.noticeMinutes));
  if (options.noticeSound != defaults.noticeSound)
    notice.emplace_back(kNoticeSound, options.noticeSound ? "1" : "0");
  writeOwnSection(config, kNoticeSection, notice);
}

void writeRecentStarts(TXMLConfig& config, const RecentStarts& recent) {
  Entries entries;
  for (std::size_t i = 0; i < recent.delays().size(); ++i)
    entries.emplace_back(kRecentDelay + std::to_string(i + 1), recentDelayText(recent.delays()[i]));
  for (std::size_t i = 0; i < recent.clockTimes().size(); ++i)
    entries.emplace_back(kRecentAt + std::to_string(i + 1), clockTimeText(recent.clockTimes()[i]));
  writeOwnSection(config, kRecentSection, entries);
}

}  // namespace

bool DoSetup(SettingsWindow& window, const std::string& Setup_Pfad, const std::string& Setup_File,
             bool Lesen) {
  TXMLConfig config(Setup_Pfad + Setup_File);
  config.SetBackup(false);

  if (Lesen) {
    // First the sections whose reading cannot fail: a bad value further on (which stops the
    // reading) must not lose them, or the next save would drop them from the file.
    window.setWindowOptions(readWindowOptions(config));
    window.setRecentStarts(readRecentStarts(config));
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
    writeWindowOptions(config, window.windowOptions());
    writeRecentStarts(config, window.recentStarts());
    // Explicitly, so that a failure reaches the caller (the destructor cannot report it).
    config.Save();
  }
  return true;
}
