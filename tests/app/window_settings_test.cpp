// DoSetup against a window double that follows the real window's rules.
#include "app/window_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "countdown/delay_entry.h"
#include "app/settings_location.h"
#include "common/program_error.h"
#include "config/file_io.h"
#include "config/xml_config.h"
#include "tests/config/platform_files.h"
#include "tests/config/test_files.h"
#include "tests/support/quiet_samples.h"

namespace {

using namespace testing_files;
using Names = std::vector<std::string>;

const char* const kFileName = "setup_shutdown.qel";

struct WindowValues {
  int left, top;
  bool mitAbfrage, shutDown, hibernate;
  int stunde, minute;
  bool operator==(const WindowValues& o) const {
    return left == o.left && top == o.top && mitAbfrage == o.mitAbfrage && shutDown == o.shutDown &&
           hibernate == o.hibernate && stunde == o.stunde && minute == o.minute;
  }
};

void PrintTo(const WindowValues& v, std::ostream* os) {
  *os << "{" << v.left << ", " << v.top << ", " << v.mitAbfrage << ", " << v.shutDown << ", "
      << v.hibernate << ", " << v.stunde << " h, " << v.minute << " min}";
}

// As the window stands before its settings are read ("Hibernate" and one minute in its layout).
constexpr WindowValues kDesign{300, 250, false, false, true, 0, 1};
constexpr WindowValues kDefaults{10, 10, false, true, false, 0, 0};

// Like the real window, minus the screen snap: the two options are one group, and a change of a
// delay field runs the delay rule.
class FakeWindow : public SettingsWindow {
 public:
  explicit FakeWindow(WindowValues initial = kDesign) : v_(initial) {}

  WindowValues values() const { return v_; }
  const Names& calls() const { return calls_; }

  int left() const override { return v_.left; }
  void setLeft(int value) override {
    record("Left", value);
    v_.left = value;
  }
  int top() const override { return v_.top; }
  void setTop(int value) override {
    record("Top", value);
    v_.top = value;
  }
  bool mitAbfrage() const override { return v_.mitAbfrage; }
  void setMitAbfrage(bool value) override {
    record("MitAbfrage", value);
    v_.mitAbfrage = value;
  }
  bool optionChecked(PowerActionId action) const override {
    return action == PowerActionId::PowerOff ? v_.shutDown : v_.hibernate;
  }
  void setOptionChecked(PowerActionId action, bool value) override {
    const bool powerOff = action == PowerActionId::PowerOff;
    record(powerOff ? "ShutDown" : "Hibernate", value);
    (powerOff ? v_.shutDown : v_.hibernate) = value;
    if (!value) return;
    (powerOff ? v_.hibernate : v_.shutDown) = false;
    menuChoice_.reset();
  }
  std::optional<PowerActionId> chosenAction() const override {
    if (v_.shutDown) return PowerActionId::PowerOff;
    if (v_.hibernate) return PowerActionId::Hibernate;
    return menuChoice_;
  }
  void chooseAction(PowerActionId action) override {
    calls_.push_back("Action " + std::string(powerAction(action).switchName));
    if (powerAction(action).option) {
      setOptionChecked(action, true);
      return;
    }
    v_.shutDown = v_.hibernate = false;
    menuChoice_ = action;
  }
  // An action chosen in the window menu (one without a radio button).
  std::optional<PowerActionId> menuChoice() const { return menuChoice_; }

  int stunde() const override { return v_.stunde; }
  void setStunde(int value) override {
    record("Stunde", value);
    if (value == v_.stunde) return;  // no change of text, no change event
    v_.stunde = value;
    delayRule();
  }
  int minute() const override { return v_.minute; }
  void setMinute(int value) override {
    record("Minute", value);
    if (value == v_.minute) return;
    v_.minute = value;
    delayRule();
  }
  QuietSettings quietSettings() const override { return quiet_; }
  void setQuietSettings(const QuietSettings& value) override { quiet_ = value; }
  WindowOptions windowOptions() const override { return options_; }
  void setWindowOptions(const WindowOptions& value) override { options_ = value; }
  RecentStarts recentStarts() const override { return recent_; }
  void setRecentStarts(const RecentStarts& value) override { recent_ = value; }

 private:
  void record(const char* what, int value) {
    calls_.push_back(std::string(what) + " " + std::to_string(value));
  }
  // The program's own delay rule, on the two values directly: like the real window's change
  // handler, its own changes do not run it again.
  void delayRule() {
    struct Fields : DelayFields {
      explicit Fields(WindowValues& values) : v(values) {}
      std::int32_t stunde() const override { return v.stunde; }
      void setStunde(std::int32_t value) override { v.stunde = value; }
      std::int32_t minute() const override { return v.minute; }
      void setMinute(std::int32_t value) override { v.minute = value; }
      WindowValues& v;
    } fields(v_);
    applyDelayRule(fields);
  }

  WindowValues v_;
  std::optional<PowerActionId> menuChoice_;
  QuietSettings quiet_;
  WindowOptions options_;
  RecentStarts recent_;
  Names calls_;
};

// A settings file with the seven keys; overrides replace a key's text, nullptr drops the key.
std::string settingsFile(const std::map<std::string, const char*>& overrides = {},
                         const std::string& root = "Configuration",
                         const std::string& declaration = "<?xml version=\"1.0\"?>\n") {
  const char* const keys[][2] = {{"Left", "100"},
                                 {"Top", "200"},
                                 {"CheckBox_MitAbfrage", "1"},
                                 {"RadioGroup_ShutDownVariante_ShutDown", "0"},
                                 {"RadioGroup_ShutDownVariante_Hibernate", "1"},
                                 {"SpinEdit_Stunde", "3"},
                                 {"SpinEdit_Minute", "4"}};
  std::string attributes;
  for (const auto& key : keys) {
    const auto found = overrides.find(key[0]);
    const char* text = found == overrides.end() ? key[1] : found->second;
    if (text) attributes += std::string(" ") + key[0] + "=\"" + text + "\"";
  }
  return declaration + "<" + root + ">\n  <General" + attributes + "/>\n</" + root + ">\n";
}
constexpr WindowValues kFromFile{100, 200, true, false, true, 3, 4};

std::string utf16le(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

const char* const kBillionLaughs =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE Configuration [\n"
    " <!ENTITY lol \"lol\">\n"
    " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
    " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
    " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
    " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
    " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
    " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
    " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
    " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
    " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
    "]>\n"
    "<Configuration><General Left=\"&lol9;\"/></Configuration>\n";

const char* const kExternalEntity =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE Configuration [<!ENTITY ext SYSTEM \"file:///etc/hostname\">]>\n"
    "<Configuration><General Left=\"1\">&ext;</General></Configuration>\n";

class DoSetupTest : public ::testing::Test {
 protected:
  std::string fileOnDisk() const { return readBytes(folder.path() / kFileName); }
  std::string pfad() const { return utf8Of(folder.path()) + "/"; }

  TempFolder folder;
};

TEST_F(DoSetupTest, WithoutFileAppliesTheDefaultsInOrderAndCreatesNoFile) {
  FakeWindow window;
  EXPECT_TRUE(DoSetup(window, pfad(), kFileName, true));
  EXPECT_EQ(window.values(), kDefaults);
  EXPECT_EQ(window.calls(), (Names{"Left 10", "Top 10", "MitAbfrage 0", "ShutDown 1", "Hibernate 0",
                                   "Stunde 0", "Minute 0"}));
  EXPECT_TRUE(folderEntries(folder.path()).empty());
}

TEST_F(DoSetupTest, RoundTripWritesTheSevenKeysInOrderWithoutBackup) {
  const WindowValues values{-1500, 300, true, false, true, 100, 59};
  FakeWindow written(values);
  const QuietSettings quiet{false, 250, true, 35, true, 12, true, true, 40};
  written.setQuietSettings(quiet);
  EXPECT_TRUE(DoSetup(written, pfad(), kFileName, false));
  EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{kFileName});

  TXMLConfig config(pfad() + kFileName);
  Names sections, keys;
  config.ReadSections(sections);
  config.ReadKeys("General", keys);
  EXPECT_EQ(sections, (Names{"General", "QuietWait"}));
  EXPECT_EQ(keys,
            (Names{"Left", "Top", "CheckBox_MitAbfrage", "RadioGroup_ShutDownVariante_ShutDown",
                   "RadioGroup_ShutDownVariante_Hibernate", "SpinEdit_Stunde", "SpinEdit_Minute"}));

  FakeWindow read;
  EXPECT_TRUE(DoSetup(read, pfad(), kFileName, true));
  EXPECT_EQ(read.values(), values);
  EXPECT_EQ(quietFields(read.quietSettings()), quietFields(quiet));
}

TEST_F(DoSetupTest, CloseWithoutChangeLeavesTheFileUntouched) {
  FakeWindow first(WindowValues{40, 50, true, true, false, 1, 30});
  DoSetup(first, pfad(), kFileName, false);
  const auto file = folder.path() / kFileName;
  std::filesystem::last_write_time(
      file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  const auto bytes = readBytes(file);
  const auto time = std::filesystem::last_write_time(file);

  FakeWindow next;
  DoSetup(next, pfad(), kFileName, true);
  DoSetup(next, pfad(), kFileName, false);
  EXPECT_EQ(readBytes(file), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(file), time);
}

TEST_F(DoSetupTest, CloseRewritesOtherSpellingsAddsMissingKeysAndKeepsAForeignRoot) {
  writeBytes(
      folder.path() / kFileName,
      settingsFile(
          {{"Left", "010"}, {"Top", "+5"}, {"SpinEdit_Stunde", "$2"}, {"SpinEdit_Minute", nullptr}},
          "Einstellungen"));
  FakeWindow window;
  DoSetup(window, pfad(), kFileName, true);
  EXPECT_EQ(window.values(), (WindowValues{10, 5, true, false, true, 2, 0}));
  DoSetup(window, pfad(), kFileName, false);

  const std::string text = fileOnDisk();
  EXPECT_NE(text.find("<Einstellungen>"), std::string::npos) << text;
  TXMLConfig config(pfad() + kFileName);
  EXPECT_EQ(config.ReadString("General", "Left", ""), "10");
  EXPECT_EQ(config.ReadString("General", "Top", ""), "5");
  EXPECT_EQ(config.ReadString("General", "SpinEdit_Stunde", ""), "2");
  EXPECT_EQ(config.ReadString("General", "SpinEdit_Minute", ""), "0");
  EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{kFileName});
}

// Each choice comes back as it was left; an action without a radio button leaves both radio
// keys false (so a reader that knows only those does nothing at expiry) and is kept under a key
// of its own, which a file that never chose one does not get.
TEST_F(DoSetupTest, EveryActionComesBackAndTheRadioKeysKeepTheirMeaning) {
  struct Case {
    PowerActionId action;
    const char* shutDownKey;
    const char* hibernateKey;
    const char* beiAblauf;  // nullptr: no such key
  };
  const Case cases[] = {
      {PowerActionId::PowerOff, "1", "0", nullptr}, {PowerActionId::Hibernate, "0", "1", nullptr},
      {PowerActionId::Sleep, "0", "0", "sleep"},    {PowerActionId::Restart, "0", "0", "restart"},
      {PowerActionId::LogOff, "0", "0", "logoff"},  {PowerActionId::Lock, "0", "0", "lock"},
      {PowerActionId::DisplayOff, "0", "0", "displayoff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(powerAction(c.action).switchName));
    std::filesystem::remove(folder.path() / kFileName);
    FakeWindow written;
    written.chooseAction(c.action);
    DoSetup(written, pfad(), kFileName, false);
    TXMLConfig config(pfad() + kFileName);
    EXPECT_EQ(config.ReadString("General", "RadioGroup_ShutDownVariante_ShutDown", ""),
              c.shutDownKey);
    EXPECT_EQ(config.ReadString("General", "RadioGroup_ShutDownVariante_Hibernate", ""),
              c.hibernateKey);
    EXPECT_EQ(config.ReadString("General", "BeiAblauf", "(none)"),
              c.beiAblauf ? c.beiAblauf : "(none)");
    FakeWindow read;
    DoSetup(read, pfad(), kFileName, true);
    EXPECT_EQ(read.chosenAction(), c.action);
  }
}

TEST_F(DoSetupTest, TheNewKeyChoosesOnlyWhereNoRadioButtonIsChecked) {
  struct Case {
    const char* name;
    std::map<std::string, const char*> keys;
    const char* beiAblauf;
    std::optional<PowerActionId> chosen;
  };
  const Case cases[] = {
      {"neither radio key",
       {{"RadioGroup_ShutDownVariante_Hibernate", "0"}},
       "restart",
       PowerActionId::Restart},
      {"any case",
       {{"RadioGroup_ShutDownVariante_Hibernate", "0"}},
       "LogOff",
       PowerActionId::LogOff},
      // "A" is the first letter that folds.
      {"upper case",
       {{"RadioGroup_ShutDownVariante_Hibernate", "0"}},
       "RESTART",
       PowerActionId::Restart},
      // A reader that knows only the radio keys chose "Ausschalten" later.
      {"a radio key checked since",
       {{"RadioGroup_ShutDownVariante_ShutDown", "1"},
        {"RadioGroup_ShutDownVariante_Hibernate", "0"}},
       "restart",
       PowerActionId::PowerOff},
      {"an action of a later version",
       {{"RadioGroup_ShutDownVariante_Hibernate", "0"}},
       "standby",
       std::nullopt},
      {"empty", {{"RadioGroup_ShutDownVariante_Hibernate", "0"}}, "", std::nullopt},
      // The radio buttons' keys alone decide between their own actions.
      {"a radio action named",
       {{"RadioGroup_ShutDownVariante_Hibernate", "0"}},
       "hibernate",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = settingsFile(c.keys);
    file.replace(file.find("/>"), 2, std::string(" BeiAblauf=\"") + c.beiAblauf + "\"/>");
    writeBytes(folder.path() / kFileName, file);
    FakeWindow window;
    DoSetup(window, pfad(), kFileName, true);
    EXPECT_EQ(window.chosenAction(), c.chosen);
  }
}

// Once the file holds the key, every save writes the choice as it stands, a radio button's too:
// a stale name would bring an action the user replaced back as soon as something clears the
// radio keys (a reader that knows only those, a hand-edited file).
TEST_F(DoSetupTest, OnceTheFileHoldsTheNewKeyEverySaveWritesTheChoice) {
  const auto beiAblauf = [this] {
    return TXMLConfig(pfad() + kFileName).ReadString("General", "BeiAblauf", "(none)");
  };
  FakeWindow window(kDefaults);
  DoSetup(window, pfad(), kFileName, false);
  EXPECT_EQ(beiAblauf(), "(none)") << "a file that never chose an action without a radio button";
  window.chooseAction(PowerActionId::Restart);
  DoSetup(window, pfad(), kFileName, false);
  EXPECT_EQ(beiAblauf(), "restart");
  window.chooseAction(PowerActionId::PowerOff);
  DoSetup(window, pfad(), kFileName, false);
  EXPECT_EQ(beiAblauf(), "poweroff");
  window.setOptionChecked(PowerActionId::PowerOff, false);  // nothing chosen
  DoSetup(window, pfad(), kFileName, false);
  EXPECT_EQ(beiAblauf(), "");
  FakeWindow read;
  DoSetup(read, pfad(), kFileName, true);
  EXPECT_EQ(read.chosenAction(), std::nullopt) << "the replaced choice came back";
}

// Files as they may be found: each is read into the window with a clear outcome and is never
// changed by reading (nor by writing, where the file cannot be used at all).
struct InputCase {
  const char* name;
  std::string bytes;
  const char* readError;             // part of the message, or nullptr
  WindowValues expected;             // the window afterwards, also when reading stopped at an error
  const char* writeError = nullptr;  // writing the window back fails with this, or succeeds
  const char* subfolder = "";        // folder of the file inside the test folder
  bool fileIsFolder = false;         // the settings path names a folder
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

const char* const kNotXml = "kann nicht gelesen werden";
const char* const kNoNumber = "ist kein gültiger ganzzahliger Wert";

WindowValues withMinute(WindowValues v, int minute) {
  v.minute = minute;
  return v;
}

const InputCase kInputCases[] = {
    {"NotWellFormed", "<Configuration><General Left=\"1\"></Configuration>", kNotXml, kDesign,
     kNotXml},
    {"Empty", "", kNotXml, kDesign, kNotXml},
    {"BinaryGarbage",
     std::string("\x7f"
                 "ELF\x02\x01\x01\0\0\0\x89PNG\r\n\x1a\n\xff\xfe\0",
                 20),
     kNotXml, kDesign, kNotXml},
    {"Utf16WithByteOrderMark",
     utf16le(settingsFile({}, "Configuration", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n")),
     nullptr, kFromFile},
    {"RootOfAnotherName", settingsFile({}, "Einstellungen"), nullptr, kFromFile},
    {"GeneralWithoutSomeKeys",
     settingsFile({{"Top", nullptr}, {"SpinEdit_Minute", nullptr}}),
     nullptr,
     {100, 10, true, false, true, 3, 0}},
    {"NestedEntityExpansion", kBillionLaughs, kNotXml, kDesign, kNotXml},
    {"ExternalEntity", kExternalEntity, kNotXml, kDesign, kNotXml},
    {"LeftAbc", settingsFile({{"Left", "abc"}}), "„abc“ ist kein gültiger ganzzahliger Wert",
     kDesign},
    {"TopEmpty",
     settingsFile({{"Top", ""}}),
     "„“ ist kein gültiger ganzzahliger Wert",
     {100, 250, false, false, true, 0, 1}},
    {"StundeLeadingBlank",
     settingsFile({{"SpinEdit_Stunde", " 5"}}),
     nullptr,
     {100, 200, true, false, true, 5, 4}},
    {"MinuteTrailingBlank", settingsFile({{"SpinEdit_Minute", "5 "}}), kNoNumber,
     withMinute(kFromFile, 1)},
    {"LeftPlusSign", settingsFile({{"Left", "+5"}}), nullptr, {5, 200, true, false, true, 3, 4}},
    {"LeftLeadingZero",
     settingsFile({{"Left", "010"}}),
     nullptr,
     {10, 200, true, false, true, 3, 4}},
    {"LeftDollarHex",
     settingsFile({{"Left", "$FF"}}),
     nullptr,
     {255, 200, true, false, true, 3, 4}},
    {"LeftLargestHex",
     settingsFile({{"Left", "0x7FFFFFFF"}}),
     nullptr,
     {2147483647, 200, true, false, true, 3, 4}},
    {"LeftAllOnesHex",
     settingsFile({{"Left", "0xFFFFFFFF"}}),
     nullptr,
     {-1, 200, true, false, true, 3, 4}},
    {"TopOutOfRange",
     settingsFile({{"Top", "2147483648"}}),
     kNoNumber,
     {100, 250, false, false, true, 0, 1}},
    {"Boolean256",
     settingsFile({{"CheckBox_MitAbfrage", "256"}}),
     nullptr,
     {100, 200, false, false, true, 3, 4}},
    {"BothOptionsOn",
     settingsFile({{"RadioGroup_ShutDownVariante_ShutDown", "1"},
                   {"RadioGroup_ShutDownVariante_Hibernate", "1"}}),
     nullptr,
     {100, 200, true, false, true, 3, 4}},
    {"BothOptionsOff",
     settingsFile({{"RadioGroup_ShutDownVariante_ShutDown", "0"},
                   {"RadioGroup_ShutDownVariante_Hibernate", "0"}}),
     nullptr,
     {100, 200, true, false, false, 3, 4}},
    {"Minutes75Hours1",
     settingsFile({{"SpinEdit_Stunde", "1"}, {"SpinEdit_Minute", "75"}}),
     nullptr,
     {100, 200, true, false, true, 2, 0}},
    {"NonAsciiFolder", settingsFile(), nullptr, kFromFile, nullptr, "Jörg/Zeitschaltuhr"},
    {"PathIsAFolder", "", nullptr, kDefaults, "kann nicht gespeichert werden", "", true},
};

class DoSetupInputTest : public ::testing::TestWithParam<InputCase> {
 protected:
  TempFolder folder;
};

TEST_P(DoSetupInputTest, ReadsWithAClearOutcomeAndLeavesTheFile) {
  const InputCase& c = GetParam();
  const auto dir = folder.path() / pathOf(c.subfolder);
  const auto file = dir / kFileName;
  std::filesystem::create_directories(dir);
  if (c.fileIsFolder)
    std::filesystem::create_directory(file);
  else
    writeBytes(file, c.bytes);
  const std::string pfad = utf8Of(dir) + "/";
  const auto unchanged = [&] {
    if (c.fileIsFolder) {
      EXPECT_TRUE(std::filesystem::is_directory(file));
      EXPECT_TRUE(std::filesystem::is_empty(file));
    } else {
      EXPECT_EQ(readBytes(file), c.bytes);
    }
    EXPECT_EQ(folderEntries(dir), std::set<std::string>{kFileName});
  };

  FakeWindow window;
  try {
    EXPECT_TRUE(DoSetup(window, pfad, kFileName, true));
    EXPECT_EQ(c.readError, nullptr) << "no error";
  } catch (const ProgramError& error) {
    ASSERT_NE(c.readError, nullptr) << error.what();
    EXPECT_NE(std::string(error.what()).find(c.readError), std::string::npos) << error.what();
  }
  EXPECT_EQ(window.values(), c.expected);
  unchanged();

  if (c.writeError) {
    try {
      DoSetup(window, pfad, kFileName, false);
      ADD_FAILURE() << "no error on writing";
    } catch (const ProgramError& error) {
      EXPECT_NE(std::string(error.what()).find(c.writeError), std::string::npos) << error.what();
    }
    unchanged();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DoSetupInputTest, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                           return std::string(info.param.name);
                         });

// Where the file lives: beside the program, or in the user's folder when the program's folder
// takes no new files.
class SettingsLocationTest : public ::testing::Test {
 protected:
  SettingsLocationTest() {
    std::filesystem::create_directories(folder.path() / "Programm");
    std::filesystem::create_directories(folder.path() / "Benutzer");
  }
  std::filesystem::path programFile() const { return folder.path() / "Programm" / kFileName; }
  std::filesystem::path userFile() const {
    return folder.path() / "Benutzer" / "Abschalt-Timer" / kFileName;
  }

  TempFolder folder;
  // The user's folder does not exist until something is saved there.
  SettingsFolders folders{utf8Of(folder.path() / "Programm") + "/",
                          utf8Of(folder.path() / "Benutzer" / "Abschalt-Timer") + "/"};
};

TEST_F(SettingsLocationTest, TheFileBesideTheProgramComesFirstThenTheUsersThenNone) {
  const struct {
    const char* name;
    bool inProgram, inUser;
    std::string expected;
  } cases[] = {{"beside the program", true, false, folders.program},
               {"in the user's folder", false, true, folders.user},
               {"in both", true, true, folders.program},
               {"nowhere", false, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(programFile());
    std::filesystem::remove_all(userFile().parent_path());
    if (c.inProgram) writeBytes(programFile(), settingsFile());
    if (c.inUser) {
      std::filesystem::create_directories(userFile().parent_path());
      writeBytes(userFile(), settingsFile());
    }
    EXPECT_EQ(settingsFolderToRead(folders, kFileName), c.expected);
  }
}

TEST_F(SettingsLocationTest, TheSettingsGoBackToTheFileThatWasRead) {
  std::filesystem::create_directories(userFile().parent_path());
  writeBytes(userFile(), settingsFile());
  const std::string readFrom = settingsFolderToRead(folders, kFileName);
  FakeWindow window;
  readWindowSettings(window, folders, readFrom, kFileName);
  EXPECT_EQ(window.values().left, 100);
  window.setLeft(222);
  saveWindowSettings(window, folders, readFrom, kFileName);
  EXPECT_EQ(TXMLConfig(utf8Of(userFile())).ReadInteger("General", "Left", 0), 222);
  EXPECT_FALSE(std::filesystem::exists(programFile()));
}

TEST_F(SettingsLocationTest, ANewFileGoesBesideTheProgram) {
  FakeWindow window;
  readWindowSettings(window, folders, "", kFileName);
  EXPECT_EQ(window.values(), kDefaults);
  saveWindowSettings(window, folders, "", kFileName);
  EXPECT_TRUE(std::filesystem::exists(programFile()));
  EXPECT_FALSE(std::filesystem::exists(userFile().parent_path()));
}

TEST_F(SettingsLocationTest, AProgramFolderThatTakesNoNewFilesSendsThemToTheUsersFolder) {
  const WindowValues values{300, 200, true, false, true, 2, 30};
  {
    platform_files::NoNewFiles locked(utf8Of(folder.path() / "Programm"));
    if (!locked.active()) GTEST_SKIP() << "no folder here can be made to refuse new files";
    FakeWindow window(values);
    saveWindowSettings(window, folders, "", kFileName);  // no error
    EXPECT_FALSE(std::filesystem::exists(programFile()));
    EXPECT_TRUE(std::filesystem::exists(userFile()));
  }
  // The next start finds them there.
  const std::string readFrom = settingsFolderToRead(folders, kFileName);
  EXPECT_EQ(readFrom, folders.user);
  FakeWindow next;
  readWindowSettings(next, folders, readFrom, kFileName);
  EXPECT_EQ(next.values(), values);
}

TEST_F(SettingsLocationTest, WithoutAUsersFolderALockedProgramFolderIsReportedWithItsCause) {
  const SettingsFolders programOnly{folders.program, ""};
  platform_files::NoNewFiles locked(utf8Of(folder.path() / "Programm"));
  if (!locked.active()) GTEST_SKIP() << "no folder here can be made to refuse new files";
  FakeWindow window;
  try {
    saveWindowSettings(window, programOnly, "", kFileName);
    ADD_FAILURE() << "saved without a folder to save in";
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), FileError::Cause::FolderTakesNoNewFiles) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(programFile()));
}

TEST_F(SettingsLocationTest, ASettingsPathThatIsAFolderIsStillAnError) {
  std::filesystem::create_directory(programFile());
  FakeWindow window;
  const std::string readFrom = settingsFolderToRead(folders, kFileName);
  EXPECT_EQ(readFrom, "");
  EXPECT_THROW(saveWindowSettings(window, folders, readFrom, kFileName), FileError);
  EXPECT_FALSE(std::filesystem::exists(userFile().parent_path()));
}

// The wait for quiet's thresholds: a file of the seven keys alone reads with the first defaults,
// and a value outside its range falls back to its default instead of stopping the reading.
TEST_F(DoSetupTest, ReadsTheQuietThresholdsWithDefaultsForWhatIsMissingOrOutOfRange) {
  struct QuietCase {
    const char* name;
    const char* section;  // the QuietWait element, or nothing
    QuietSettings expected;
  };
  const QuietCase cases[] = {
      {"no section", "", QuietSettings{}},
      {"all keys",
       "<QuietWait NetworkOn=\"0\" NetworkKBps=\"300\" CpuOn=\"1\" CpuPercent=\"25\" "
       "InputOn=\"1\" Minutes=\"15\"/>",
       QuietSettings{false, 300, true, 25, true, 15}},
      {"the lower ends of the ranges",
       "<QuietWait NetworkKBps=\"1\" CpuPercent=\"1\" Minutes=\"1\"/>",
       QuietSettings{true, 1, true, 1, false, 1}},
      {"the upper ends of the ranges",
       "<QuietWait NetworkKBps=\"10000000\" CpuPercent=\"100\" Minutes=\"1440\"/>",
       QuietSettings{true, 10000000, true, 100, false, 1440}},
      {"out of range", "<QuietWait NetworkKBps=\"0\" CpuPercent=\"101\" Minutes=\"1441\"/>",
       QuietSettings{}},
      {"just beyond the upper ends",
       "<QuietWait NetworkKBps=\"10000001\" CpuPercent=\"0\" Minutes=\"0\"/>", QuietSettings{}},
      {"every measure off", "<QuietWait NetworkOn=\"0\" CpuOn=\"0\" InputOn=\"0\"/>",
       QuietSettings{}},
      {"the sound and the disks", "<QuietWait SoundOn=\"1\" DiskOn=\"1\" DiskMBps=\"100000\"/>",
       QuietSettings{true, 100, true, 10, false, 5, true, true, 100000}},
      {"the sound or the disks alone are something to wait for",
       "<QuietWait NetworkOn=\"0\" CpuOn=\"0\" DiskOn=\"1\" DiskMBps=\"1\"/>",
       QuietSettings{false, 100, false, 10, false, 5, false, true, 1}},
      {"the disks' threshold out of range", "<QuietWait DiskOn=\"1\" DiskMBps=\"100001\"/>",
       QuietSettings{true, 100, true, 10, false, 5, false, true, 5}},
      {"and below it", "<QuietWait DiskMBps=\"0\"/>", QuietSettings{}},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = settingsFile();
    file.insert(file.find("</Configuration>"), std::string("  ") + c.section + "\n");
    writeBytes(folder.path() / kFileName, file);
    FakeWindow window;
    window.setQuietSettings(
        QuietSettings{false, 2, false, 2, true, 2, true, true, 2});  // none of the above
    EXPECT_TRUE(DoSetup(window, pfad(), kFileName, true));
    EXPECT_EQ(window.values(), kFromFile);
    EXPECT_EQ(quietFields(window.quietSettings()), quietFields(c.expected));
  }
}

// Thresholds left at their first defaults add nothing to the file; a change of any one of them
// gets the section, which reads back as written, and going back to the defaults takes it out
// again.
TEST_F(DoSetupTest, TheQuietSectionIsWrittenOnlyForThresholdsOtherThanTheDefaults) {
  const auto sections = [this] {
    TXMLConfig config(pfad() + kFileName);
    Names names;
    config.ReadSections(names);
    return names;
  };
  const auto changed = [](void (*change)(QuietSettings&)) {
    QuietSettings settings;
    change(settings);
    return settings;
  };
  const struct {
    const char* name;
    QuietSettings settings;
  } cases[] = {
      {"the network off", changed([](QuietSettings& s) { s.networkOn = false; })},
      {"another network threshold", changed([](QuietSettings& s) { s.networkKBps = 101; })},
      {"the processor off", changed([](QuietSettings& s) { s.cpuOn = false; })},
      {"another processor threshold", changed([](QuietSettings& s) { s.cpuPercent = 11; })},
      {"input on", changed([](QuietSettings& s) { s.inputOn = true; })},
      {"only the minutes", changed([](QuietSettings& s) { s.minutes = 6; })},
      {"sound on", changed([](QuietSettings& s) { s.soundOn = true; })},
      {"the disks on", changed([](QuietSettings& s) { s.diskOn = true; })},
      {"another disk threshold, the disks off", changed([](QuietSettings& s) { s.diskMBps = 6; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window(kDefaults);
    DoSetup(window, pfad(), kFileName, false);
    EXPECT_EQ(sections(), Names{"General"});
    window.setQuietSettings(c.settings);
    DoSetup(window, pfad(), kFileName, false);
    EXPECT_EQ(sections(), (Names{"General", "QuietWait"}));
    FakeWindow read;
    DoSetup(read, pfad(), kFileName, true);
    EXPECT_EQ(quietFields(read.quietSettings()), quietFields(c.settings));
    window.setQuietSettings(QuietSettings{});
    DoSetup(window, pfad(), kFileName, false);
    EXPECT_EQ(sections(), Names{"General"});
  }
}

}  // namespace

namespace {

std::vector<std::string> recentTexts(const RecentStarts& recent) {
  std::vector<std::string> texts;
  for (const Delay& delay : recent.delays()) texts.push_back(recentDelayText(delay));
  for (const ClockTime& time : recent.clockTimes()) texts.push_back(recentClockTimeText(time));
  return texts;
}

std::string withSections(const std::string& sections) {
  std::string file = settingsFile();
  file.insert(file.find("</Configuration>"), sections + "\n");
  return file;
}

// The options of "Einstellungen …" and the recent starts: a file of a user who never changed
// them gets no section for them; each section holds only what differs from the defaults, reads
// back as written, and goes again once everything is back at its default.
TEST_F(DoSetupTest, TheNewSectionsHoldOnlyWhatDiffersFromTheDefaults) {
  const auto file = [this] {
    TXMLConfig config(pfad() + kFileName);
    Names sections;
    config.ReadSections(sections);
    std::vector<std::string> entries;
    for (const std::string& section : sections) {
      Names keys;
      config.ReadKeys(section, keys);
      std::string entry = section;
      if (section != "General")
        for (const std::string& key : keys)
          entry += " " + key + "=" + config.ReadString(section, key, "");
      entries.push_back(entry);
    }
    return entries;
  };
  RecentStarts recent;
  recent.addDelay({0, 30});
  recent.addDelay({1, 0});
  recent.addClockTime({23, 0});
  WindowOptions always;
  always.trayIcon = TrayIconMode::Always;
  WindowOptions never;
  never.trayIcon = TrayIconMode::Never;
  never.minimizeToTray = true;
  WindowOptions notice;
  notice.noticeMinutes = 5;
  notice.noticeSound = true;
  const struct {
    const char* name;
    WindowOptions options;
    RecentStarts recent;
    std::vector<std::string> sections;
  } cases[] = {
      {"the defaults", WindowOptions{}, RecentStarts{}, {"General"}},
      {"the icon always", always, RecentStarts{}, {"General", "TrayIcon Show=always"}},
      {"never, minimised to the notification area",
       never,
       RecentStarts{},
       {"General", "TrayIcon Show=never Minimize=1"}},
      {"the notice five minutes before, with its sound",
       notice,
       RecentStarts{},
       {"General", "Notice Minutes=5 Sound=1"}},
      {"recent starts",
       WindowOptions{},
       recent,
       {"General", "Recent Delay1=1:00 Delay2=0:30 At1=23:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder.path() / kFileName);
    FakeWindow window(kDefaults);
    window.setWindowOptions(c.options);
    window.setRecentStarts(c.recent);
    DoSetup(window, pfad(), kFileName, false);
    EXPECT_EQ(file(), c.sections);
    FakeWindow read;
    DoSetup(read, pfad(), kFileName, true);
    EXPECT_EQ(read.windowOptions(), c.options);
    EXPECT_EQ(recentTexts(read.recentStarts()), recentTexts(c.recent));
    // Saved again unchanged, the file is not written again.
    const auto before = std::filesystem::last_write_time(folder.path() / kFileName);
    std::filesystem::last_write_time(folder.path() / kFileName, before - std::chrono::hours(1));
    const auto older = std::filesystem::last_write_time(folder.path() / kFileName);
    DoSetup(read, pfad(), kFileName, false);
    EXPECT_EQ(std::filesystem::last_write_time(folder.path() / kFileName), older);
    read.setWindowOptions(WindowOptions{});
    read.setRecentStarts(RecentStarts{});
    DoSetup(read, pfad(), kFileName, false);
    EXPECT_EQ(file(), std::vector<std::string>{"General"});
  }
}

// Sections written by hand, by a later version or by someone hostile: whatever cannot be used
// falls back to its default, the rest of the section and the whole rest of the file read as
// before, and the next save writes the section as the window holds it.
TEST_F(DoSetupTest, ABrokenOrHostileSectionIsIgnoredAndTheRestReadsAsBefore) {
  std::string manyKeys = "<Recent";
  for (int i = 1; i <= 2000; ++i) manyKeys += " Delay" + std::to_string(i) + "=\"0:01\"";
  manyKeys += "/>";
  const struct {
    const char* name;
    std::string sections;
    std::vector<std::string> recent;
    WindowOptions options;
    std::vector<std::string> rewritten;  // the Recent section's keys after the next save
  } cases[] = {
      {"too many entries",
       "<Recent Delay1=\"0:01\" Delay2=\"0:02\" Delay3=\"0:03\" Delay4=\"0:04\" Delay5=\"0:05\" "
       "Delay6=\"0:06\" Delay7=\"0:07\" At1=\"01:00\" At2=\"02:00\" At3=\"03:00\" At4=\"04:00\"/>",
       {"0:01", "0:02", "0:03", "0:04", "0:05", "um 01:00", "um 02:00", "um 03:00"},
       WindowOptions{},
       {"Delay1", "Delay2", "Delay3", "Delay4", "Delay5", "At1", "At2", "At3"}},
      {"thousands of keys", manyKeys, {"0:01"}, WindowOptions{}, {"Delay1"}},
      {"negative, huge and zero delays",
       "<Recent Delay1=\"-30\" Delay2=\"99999999999\" Delay3=\"596523:15\" Delay4=\"0:00\" "
       "Delay5=\"2:00\"/>",
       {"2:00"},
       WindowOptions{},
       {"Delay1"}},
      {"the same delay twice",
       "<Recent Delay1=\"0:30\" Delay2=\"0:30\" Delay3=\"0:90\"/>",
       {"0:30", "1:30"},
       WindowOptions{},
       {"Delay1", "Delay2"}},
      {"bad clock times",
       "<Recent At1=\"25:00\" At2=\"7:5\" At3=\"12:30\" Delay1=\"abc\"/>",
       {"um 12:30"},
       WindowOptions{},
       {"At1"}},
      {"gaps in the numbering",
       "<Recent Delay2=\"0:20\" Delay5=\"0:50\"/>",
       {"0:20", "0:50"},
       WindowOptions{},
       {"Delay1", "Delay2"}},
      {"the section twice",
       "<Recent Delay1=\"0:10\"/><Recent Delay1=\"0:20\"/>",
       {"0:10"},
       WindowOptions{},
       {"Delay1"}},
      {"values out of range",
       "<TrayIcon Show=\"sometimes\" Minimize=\"2\"/><Notice Minutes=\"31\" Sound=\"yes\"/>",
       {},
       WindowOptions{},
       {}},
      {"more values out of range",
       "<TrayIcon Show=\"ALWAYS\" Minimize=\"-1\"/><Notice Minutes=\"0\" Sound=\"256\"/>",
       {},
       WindowOptions{},
       {}},
      {"a huge and a hexadecimal number",
       "<Notice Minutes=\"99999999999999\"/><TrayIcon Minimize=\"0x1\"/>",
       {},
       WindowOptions{TrayIconMode::WhileActive, true, 1, false},
       {}},
      {"the edges of the lead time",
       "<Notice Minutes=\"30\" Sound=\"0\"/>",
       {},
       WindowOptions{TrayIconMode::WhileActive, false, 30, false},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(folder.path() / kFileName, withSections(c.sections));
    FakeWindow window;
    EXPECT_TRUE(DoSetup(window, pfad(), kFileName, true));
    EXPECT_EQ(window.values(), kFromFile);
    EXPECT_EQ(recentTexts(window.recentStarts()), c.recent);
    EXPECT_EQ(window.windowOptions(), c.options);
    DoSetup(window, pfad(), kFileName, false);
    TXMLConfig config(pfad() + kFileName);
    Names sections, keys;
    config.ReadSections(sections);
    EXPECT_LE(std::count(sections.begin(), sections.end(), "Recent"), 1);
    config.ReadKeys("Recent", keys);
    EXPECT_EQ(keys, c.rewritten);
    FakeWindow again;
    DoSetup(again, pfad(), kFileName, true);
    EXPECT_EQ(recentTexts(again.recentStarts()), c.recent);
  }
}

// A bad value of the window's own keys stops the reading there, as it always did; the new
// sections were read before it and survive the next save.
TEST_F(DoSetupTest, ABadValueInTheWindowsKeysDoesNotLoseTheNewSections) {
  std::string file = settingsFile({{"Left", "abc"}});
  file.insert(file.find("</Configuration>"), "<Recent Delay1=\"0:45\"/><Notice Minutes=\"5\"/>\n");
  writeBytes(folder.path() / kFileName, file);
  FakeWindow window;
  EXPECT_THROW(DoSetup(window, pfad(), kFileName, true), ProgramError);
  EXPECT_EQ(window.values(), kDesign);
  EXPECT_EQ(recentTexts(window.recentStarts()), std::vector<std::string>{"0:45"});
  EXPECT_EQ(window.windowOptions().noticeMinutes, 5);
  DoSetup(window, pfad(), kFileName, false);
  TXMLConfig config(pfad() + kFileName);
  EXPECT_EQ(config.ReadString("Recent", "Delay1", ""), "0:45");
  EXPECT_EQ(config.ReadString("Notice", "Minutes", ""), "5");
}

}  // namespace
