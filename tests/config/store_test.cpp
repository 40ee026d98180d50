// The settings store over the XML implementation this build links: pugixml natively, MSXML 6.0
// in the Windows build (run under Wine). Same source for both.
#include "config/xml_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "config/executable_path.h"
#include "config/file_io.h"
#include "config/str_to_int.h"
#include "config/temporary_file_name.h"
#include "tests/config/platform_files.h"
#include "tests/config/save_fault.h"
#include "tests/config/test_files.h"

namespace {

using namespace testing_files;
using Names = std::vector<std::string>;

// How line ends reach the file is the XML layer's business.
std::string fileText(const std::string& path) {
  std::string text = readBytes(pathOf(path));
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class XmlConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { RecordProperty("xml_layer", xmlLayerName()); }

  // The file as a fresh store sees it.
  Names sectionsOnDisk() const {
    TXMLConfig reopened(path);
    Names names;
    EXPECT_TRUE(reopened.ReadSections(names));
    return names;
  }

  // Pretends the file was written long ago, so that a rewrite shows in its time.
  void ageFile() const {
    std::filesystem::last_write_time(
        pathOf(path), std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  }

  TempFolder folder;
  std::string path = folder.file("settings.xml");
};

TEST_F(XmlConfigTest, NewStoreWithoutFileHasEmptyRootReturnsDefaultsAndWritesNothing) {
  {
    TXMLConfig config(path);
    EXPECT_EQ(config.ReadString("General", "Left", "x"), "x");
    EXPECT_EQ(config.ReadInteger("General", "Left", -3), -3);
    EXPECT_TRUE(config.ReadBoolean("General", "Flag", true));
    Names sections{"kept"};
    EXPECT_TRUE(config.ReadSections(sections));
    EXPECT_EQ(sections, Names{"kept"});
    config.Save();
  }
  EXPECT_TRUE(folderEntries(folder.path()).empty());
}

TEST_F(XmlConfigTest, NewFileHoldsIndentedSectionWithDecimalAttribute) {
  {
    TXMLConfig config(path);
    config.WriteInteger("General", "Left", 10);
    config.WriteInteger("General", "Top", -20);
    // The indentation text nodes around the added element are children of the root as well.
    Names sections;
    EXPECT_TRUE(config.ReadSections(sections));
    EXPECT_EQ(sections, (Names{"#text", "General", "#text"}));
    config.Save();
  }
  const std::string text = fileText(path);
  EXPECT_NE(text.find("<Configuration>\n  <General Left=\"10\" Top=\"-20\"/>\n</Configuration>"),
            std::string::npos)
      << text;

  // Whitespace between elements is not kept on reading.
  EXPECT_EQ(sectionsOnDisk(), Names{"General"});
  TXMLConfig reopened(path);
  EXPECT_EQ(reopened.ReadString("General", "Left", ""), "10");
  EXPECT_EQ(reopened.ReadInteger("General", "Top", 0), -20);
}

TEST_F(XmlConfigTest, SectionsAddedInOneRunGoOnLinesOfTheirOwn) {
  {
    TXMLConfig config(path);
    config.WriteString("A", "k", "1");
    config.WriteString("B", "k", "2");
    config.WriteString("A", "j", "3");
    Names sections;
    EXPECT_TRUE(config.ReadSections(sections));
    EXPECT_EQ(sections, (Names{"#text", "A", "#text", "B", "#text"}));
  }
  const std::string text = fileText(path);
  EXPECT_NE(text.find("<Configuration>\n  <A k=\"1\" j=\"3\"/>\n  <B k=\"2\"/>\n</Configuration>"),
            std::string::npos)
      << text;
}

TEST_F(XmlConfigTest, DestructorSavesChanges) {
  { TXMLConfig(path).WriteString("General", "Name", "x"); }
  EXPECT_EQ(TXMLConfig(path).ReadString("General", "Name", ""), "x");
}

TEST_F(XmlConfigTest, WritingTheStoredValuesLeavesTheFileUntouched) {
  {
    TXMLConfig config(path);
    config.WriteInteger("General", "Left", 10);
    config.WriteString("General", "Name", "Jörg");
  }
  ageFile();
  const auto bytes = readBytes(pathOf(path));
  const auto time = std::filesystem::last_write_time(pathOf(path));
  {
    TXMLConfig config(path);
    config.WriteInteger("General", "Left", 10);
    config.WriteString("General", "Name", "Jörg");
    // The empty text equals a missing key.
    config.WriteString("General", "Missing", "");
    config.WriteString("Other", "Missing", "");
    config.Save();
  }
  EXPECT_EQ(readBytes(pathOf(path)), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(pathOf(path)), time);
  EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{"settings.xml"});
}

TEST_F(XmlConfigTest, BackupKeepsThePreviousFileWhenSwitchedOn) {
  writeBytes(pathOf(path), "<Configuration><General Left=\"1\"/></Configuration>");
  const std::string original = readBytes(pathOf(path));
  {
    TXMLConfig config(path);
    EXPECT_TRUE(config.Backup());
    config.WriteInteger("General", "Left", 2);
    config.Save();
  }
  EXPECT_EQ(readBytes(pathOf(path + ".bak")), original);
  EXPECT_EQ(TXMLConfig(path).ReadInteger("General", "Left", 0), 2);

  // With the switch off the backup is left as it was.
  {
    TXMLConfig config(path);
    config.SetBackup(false);
    config.WriteInteger("General", "Left", 3);
  }
  EXPECT_EQ(readBytes(pathOf(path + ".bak")), original);
  EXPECT_EQ(TXMLConfig(path).ReadInteger("General", "Left", 0), 3);
}

TEST_F(XmlConfigTest, BooleansAreWrittenAsOneAndZeroAndReadFromTheLowestEightBits) {
  const struct {
    const char* text;
    bool value;
  } cases[] = {{"0", false},  {"1", true},  {"2", true},     {"128", true},  {"256", false},
               {"257", true}, {"-1", true}, {"-256", false}, {"$100", false}};
  // Key names must be XML names; the store does not check them.
  const auto key = [](const std::string& text) {
    return "k" + std::to_string(std::hash<std::string>()(text));
  };
  {
    TXMLConfig config(path);
    for (const auto& c : cases) config.WriteString("General", key(c.text), c.text);
  }
  TXMLConfig config(path);
  for (const auto& c : cases)
    EXPECT_EQ(config.ReadBoolean("General", key(c.text), !c.value), c.value) << c.text;
  EXPECT_TRUE(config.ReadBoolean("General", "missing", true));
  EXPECT_FALSE(config.ReadBoolean("Missing", "missing", false));
  config.WriteBoolean("General", "on", true);
  config.WriteBoolean("General", "off", false);
  EXPECT_EQ(config.ReadString("General", "on", ""), "1");
  EXPECT_EQ(config.ReadString("General", "off", ""), "0");
}

TEST_F(XmlConfigTest, BadNumberRaisesInsteadOfGivingTheDefault) {
  writeBytes(pathOf(path), "<Configuration><General A=\"abc\" B=\"\" C=\"7\"/></Configuration>");
  TXMLConfig config(path);
  for (const char* key : {"A", "B"}) {
    try {
      config.ReadInteger("General", key, 5);
      ADD_FAILURE() << key << ": no error";
    } catch (const ConversionError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("ist kein gültiger ganzzahliger Wert"), std::string::npos);
      EXPECT_NE(message.find(std::string("Schlüssel „") + key + "“"), std::string::npos) << message;
    }
  }
  EXPECT_THROW(config.ReadBoolean("General", "A", true), ConversionError);
  EXPECT_EQ(config.ReadInteger("General", "C", 5), 7);
  EXPECT_EQ(config.ReadInteger("General", "D", 5), 5);
}

TEST_F(XmlConfigTest, KeysKeepTheirOrderAndListsAreOnlyAppendedTo) {
  writeBytes(pathOf(path), "<Configuration><General b=\"1\" a=\"2\"/></Configuration>");
  TXMLConfig config(path);
  config.WriteString("General", "b", "changed");
  config.WriteString("General", "c", "3");
  Names keys{"kept"};
  EXPECT_TRUE(config.ReadKeys("General", keys));
  EXPECT_EQ(keys, (Names{"kept", "b", "a", "c"}));
  EXPECT_TRUE(config.ReadKeys("Missing", keys));
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(config.ReadString("General", "b", ""), "changed");
}

TEST_F(XmlConfigTest, ForeignRootFirstSectionOfANameAndNodesOfEveryKind) {
  writeBytes(pathOf(path),
             "<?xml version=\"1.0\"?>\n"
             "<Settings>\n"
             "  <!-- note -->\n"
             "  <?tool data?>\n"
             "  <General Left=\"1\"/>\n"
             "  <General Left=\"2\"/>\n"
             "  text<![CDATA[raw]]>\n"
             "</Settings>\n");
  {
    TXMLConfig config(path);
    Names sections;
    EXPECT_TRUE(config.ReadSections(sections));
    EXPECT_EQ(sections,
              (Names{"#comment", "tool", "General", "General", "#text", "#cdata-section"}));
    EXPECT_EQ(config.ReadInteger("General", "Left", 0), 1);
    config.WriteInteger("General", "Left", 3);
  }
  const std::string text = fileText(path);
  EXPECT_NE(text.find("<Settings>"), std::string::npos) << text;
  EXPECT_NE(text.find("<General Left=\"3\"/><General Left=\"2\"/>"), std::string::npos) << text;
}

TEST_F(XmlConfigTest, DeleteSection) {
  writeBytes(pathOf(path), "<Configuration><A k=\"1\"/><B k=\"2\"/><C k=\"3\"/></Configuration>");
  {
    TXMLConfig config(path);
    EXPECT_TRUE(config.DeleteSection("B"));
    EXPECT_EQ(config.ReadString("B", "k", "gone"), "gone");
  }
  EXPECT_EQ(sectionsOnDisk(), (Names{"A", "C"}));

  // A name that is not there still marks the store changed: the file is rewritten, and the
  // backup refreshed.
  {
    TXMLConfig config(path);
    EXPECT_TRUE(config.DeleteSection("Missing"));
  }
  EXPECT_TRUE(std::filesystem::exists(pathOf(path + ".bak")));

  {
    TXMLConfig config(path);
    EXPECT_TRUE(config.DeleteSection("*"));
    Names sections;
    EXPECT_TRUE(config.ReadSections(sections));
    EXPECT_TRUE(sections.empty());
  }
  EXPECT_TRUE(sectionsOnDisk().empty());

  // "*" on an empty root changes nothing.
  std::filesystem::remove(pathOf(path));
  std::filesystem::remove(pathOf(path + ".bak"));
  {
    TXMLConfig config(path);
    EXPECT_TRUE(config.DeleteSection("*"));
  }
  EXPECT_TRUE(folderEntries(folder.path()).empty());
}

TEST_F(XmlConfigTest, ReferencesAreDecoded) {
  writeBytes(pathOf(path),
             "<Configuration><General Name=\"&lt;&gt;&amp;&apos;&quot;&#228;&#x20AC;\"/>"
             "</Configuration>");
  EXPECT_EQ(TXMLConfig(path).ReadString("General", "Name", ""), "<>&'\"ä€");
}

// Documents that are not well-formed, refused alike by both XML implementations.
TEST_F(XmlConfigTest, MalformedDocumentsAreRefusedAndLeftAlone) {
  const std::string cases[] = {
      "<Configuration><General Left=\"1\"></Configuration>",
      "",
      "<Configuration/><Other/>",
      "text<Configuration/>",
      "<Configuration/>text",
      "<Configuration><General a=\"1\" a=\"2\"/></Configuration>",
      "<Configuration><General a=\"&undefined;\"/></Configuration>",
      "<Configuration><General a=\"x<y\"/></Configuration>",
      "<Configuration><General a=\"&#1;\"/></Configuration>",
      "<Configuration>\x01</Configuration>",
      "<Configuration><General a=\"\xFF\"/></Configuration>",
      "<Configuration><General a=\"\xC0\xA4\"/></Configuration>",      // overlong '$'
      "<Configuration><General a=\"\xE0\x82\xA4\"/></Configuration>",  // overlong '$' in three
      "<Configuration><General a=\"\xED\xA0\x80\"/></Configuration>",  // a lone surrogate
      "<!DOCTYPE Configuration><Configuration/>",
  };
  for (const std::string& bytes : cases) {
    writeBytes(pathOf(path), bytes);
    try {
      TXMLConfig config(path);
      ADD_FAILURE() << "accepted: " << bytes;
    } catch (const XmlError& error) {
      EXPECT_NE(std::string(error.what()).find("kann nicht gelesen werden"), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(readBytes(pathOf(path)), bytes);
  }
}

TEST_F(XmlConfigTest, TextRoundTripsExactly) {
  const std::string value = "a<b & \"c\" 'd' > Jörg € \xF0\x9F\x98\x80";
  {
    TXMLConfig config(path);
    config.WriteString("General", "Name", value);
  }
  EXPECT_EQ(TXMLConfig(path).ReadString("General", "Name", ""), value);
}

TEST_F(XmlConfigTest, Utf16FileIsReadAndStaysReadableAfterSaving) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
      "<Configuration><General Name=\"Jörg\" Left=\"7\"/></Configuration>";
  std::string utf16 = "\xFF\xFE";  // little-endian byte-order mark
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned code = static_cast<unsigned char>(text[i]);
    if (code == 0xC3) code = 0xC0 | (static_cast<unsigned char>(text[++i]) & 0x3F);  // ö only
    utf16 += static_cast<char>(code & 0xFF);
    utf16 += static_cast<char>(code >> 8);
  }
  writeBytes(pathOf(path), utf16);
  {
    TXMLConfig config(path);
    EXPECT_EQ(config.ReadString("General", "Name", ""), "Jörg");
    config.WriteInteger("General", "Left", 8);
  }
  TXMLConfig reopened(path);
  EXPECT_EQ(reopened.ReadString("General", "Name", ""), "Jörg");
  EXPECT_EQ(reopened.ReadInteger("General", "Left", 0), 8);
}

TEST_F(XmlConfigTest, FolderWithNonAsciiName) {
  const auto nested = folder.path() / pathOf("Jörg") / pathOf("Zeitschaltuhr");
  std::filesystem::create_directories(nested);
  const std::string file = utf8Of(nested / pathOf("einstellungen.xml"));
  {
    TXMLConfig config(file);
    config.WriteInteger("General", "Left", 5);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(nested / pathOf("einstellungen.xml")));
  {
    TXMLConfig config(file);
    EXPECT_EQ(config.ReadInteger("General", "Left", 0), 5);
    config.WriteInteger("General", "Left", 6);
  }
  EXPECT_NE(readBytes(nested / pathOf("einstellungen.xml.bak")).find("Left=\"5\""),
            std::string::npos);
  EXPECT_EQ(TXMLConfig(file).ReadInteger("General", "Left", 0), 6);
}

TEST_F(XmlConfigTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  writeBytes(pathOf(path), "<Configuration><General Left=\"1\"/></Configuration>");
  const std::string original = readBytes(pathOf(path));
  // A second name for the old file's bytes: a save that wrote into the old file, even in part,
  // shows through it, while one that puts a new file in its place leaves it alone.
  const std::filesystem::path oldBytes = folder.path() / "old.xml";
  std::filesystem::create_hard_link(pathOf(path), oldBytes);
  TXMLConfig config(path);
  config.SetBackup(false);
  config.WriteString("General", "Long", std::string(4000, 'x'));
  {
    SaveFault fault(path);
    EXPECT_THROW(config.Save(), FileError);
  }
  EXPECT_EQ(readBytes(pathOf(path)), original);
  EXPECT_EQ(readBytes(oldBytes), original);
  EXPECT_EQ(folderEntries(folder.path()), (std::set<std::string>{"old.xml", "settings.xml"}));

  // The store is still marked changed: the next save writes, into a new file.
  config.Save();
  EXPECT_EQ(TXMLConfig(path).ReadString("General", "Long", ""), std::string(4000, 'x'));
  EXPECT_EQ(readBytes(oldBytes), original);
}

TEST_F(XmlConfigTest, AFailedSaveThatWasReportedIsNotTriedAgainUnseen) {
  writeBytes(pathOf(path), "<Configuration><General Left=\"1\"/></Configuration>");
  const std::string original = readBytes(pathOf(path));
  {
    TXMLConfig config(path);
    config.SetBackup(false);
    config.WriteString("General", "Long", std::string(4000, 'x'));
    SaveFault fault(path);
    EXPECT_THROW(config.Save(), FileError);
  }  // the fault is gone before the store: its destructor could save now, but must not
  EXPECT_EQ(readBytes(pathOf(path)), original);
}

TEST_F(XmlConfigTest, ASuccessfulSaveAfterAFailedOneLetsTheDestructorSaveAgain) {
  writeBytes(pathOf(path), "<Configuration><General Left=\"1\"/></Configuration>");
  {
    TXMLConfig config(path);
    config.SetBackup(false);
    config.WriteString("General", "Long", std::string(4000, 'x'));
    {
      SaveFault fault(path);
      EXPECT_THROW(config.Save(), FileError);
    }
    config.Save();
    config.WriteInteger("General", "Left", 2);
  }  // the destructor saves the change: the failure was made good
  TXMLConfig reopened(path);
  EXPECT_EQ(reopened.ReadInteger("General", "Left", 0), 2);
  EXPECT_EQ(reopened.ReadString("General", "Long", ""), std::string(4000, 'x'));
}

TEST_F(XmlConfigTest, ASaveRemovesTheTemporaryFilesThatEarlierSavesLeftBehind) {
  const std::uint32_t gone = 2147483000;  // beyond every process id in use
  const std::string leftOver = temporaryFileName("settings.xml", gone, 3);
  const std::string ownEarlier =
      temporaryFileName("settings.xml", platform_files::thisProcess(), 99);
  const std::string ofARunningSave =
      temporaryFileName("settings.xml", platform_files::otherRunningProcess(), 0);
  const std::string ofAnotherFile = temporaryFileName("other.xml", gone, 0);
  // No process has the id 0 (POSIX: kill() takes it for the caller's process group).
  const std::string ofProcessZero = temporaryFileName("settings.xml", 0, 1);
  for (const std::string& name :
       {leftOver, ownEarlier, ofARunningSave, ofAnotherFile, ofProcessZero})
    writeBytes(folder.path() / pathOf(name), "<Configuration/>");
  {
    TXMLConfig config(path);
    config.WriteInteger("General", "Left", 1);
  }
  EXPECT_EQ(folderEntries(folder.path()),
            (std::set<std::string>{"settings.xml", ofARunningSave, ofAnotherFile}));
}

TEST_F(XmlConfigTest, ASaveKeepsWhatTheOldFileCarriedBesideItsBytes) {
  writeBytes(pathOf(path), "<Configuration/>");
  platform_files::markFile(path);
  TXMLConfig config(path);
  config.WriteInteger("General", "Left", 1);
  config.Save();
  EXPECT_TRUE(platform_files::fileMarked(path));
  EXPECT_EQ(TXMLConfig(path).ReadInteger("General", "Left", 0), 1);
}

TEST_F(XmlConfigTest, AFolderThatTakesNoNewFiles) {
  writeBytes(pathOf(path), "<Configuration/>");
  const std::string missing = folder.file("missing.xml");
  platform_files::NoNewFiles locked(utf8Of(folder.path()));
  if (!locked.active()) GTEST_SKIP() << "no folder here can be made to refuse new files";
  // A file that exists and may be written is written in place.
  {
    TXMLConfig config(path);
    config.WriteInteger("General", "Left", 7);
    config.Save();
  }
  EXPECT_EQ(TXMLConfig(path).ReadInteger("General", "Left", 0), 7);
  // A new file cannot be made, and the error says why, so that a caller can go elsewhere.
  TXMLConfig config(missing);
  config.WriteInteger("General", "Left", 7);
  try {
    config.Save();
    ADD_FAILURE() << "a new file was saved";
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), FileError::Cause::FolderTakesNoNewFiles) << error.what();
  }
  EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{"settings.xml"});
}

TEST_F(XmlConfigTest, AnInPlaceWriteLeavesNothingOfALongerOldFile) {
  // As the store writes it, but with a number padded with zeros: longer than the file to come.
  const std::string longer =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Configuration><General Left=\"000000000000000000000000000010\"/></Configuration>\n";
  writeBytes(pathOf(path), longer);
  platform_files::NoNewFiles locked(utf8Of(folder.path()));
  if (!locked.active()) GTEST_SKIP() << "no folder here can be made to refuse new files";
  {
    TXMLConfig config(path);
    config.WriteInteger("General", "Left", 7);
    config.Save();
  }
  const std::string text = fileText(path);
  EXPECT_LT(text.size(), longer.size()) << text;
  EXPECT_EQ(text.find("0000"), std::string::npos) << text;
  EXPECT_EQ(TXMLConfig(path).ReadInteger("General", "Left", 0), 7);  // well-formed
}

TEST_F(XmlConfigTest, PathThatIsAFolder) {
  std::filesystem::create_directory(pathOf(path));
  {
    TXMLConfig config(path);
    EXPECT_EQ(config.ReadInteger("General", "Left", 10), 10);
    config.WriteInteger("General", "Left", 1);
    try {
      config.Save();
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_NE(std::string(error.what()).find("kann nicht gespeichert werden"), std::string::npos)
          << error.what();
      EXPECT_EQ(error.cause(), FileError::Cause::Other);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(pathOf(path)));
  EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{"settings.xml"});
}

TEST_F(XmlConfigTest, DefaultFileNameIsTheExecutablesWithCfgXml) {
  const TXMLConfig config;
  EXPECT_EQ(config.FileName(), defaultConfigFileName(executablePath()));
  const std::string name = utf8Of(pathOf(config.FileName()).filename());
  EXPECT_EQ(name, "config_store_test_cfg.xml");

  const struct {
    const char* exe;
    const char* config;
  } cases[] = {
      {"C:\\Tools\\prog.exe", "C:\\Tools\\prog_cfg.xml"},
      {"/opt/timer/prog", "/opt/timer/prog_cfg.xml"},
      {"/opt/v1.2/prog", "/opt/v1.2/prog_cfg.xml"},
      {"C:\\v1.2\\a.b.exe", "C:\\v1.2\\a.b_cfg.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(defaultConfigFileName(c.exe), c.config);
}

}  // namespace
