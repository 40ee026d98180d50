#include "config/xml_config.h"

#include <utility>

#include "common/texts.h"
#include "config/executable_path.h"
#include "config/file_io.h"
#include "config/str_to_int.h"

namespace {
constexpr const char* kRootName = "Configuration";
}  // namespace

TXMLConfig::TXMLConfig(const std::string& FileName)
    : FModified(false), FFileName(FileName), FXMLDoc(createXmlDocument()), FBackup(true) {
  if (!fileExists(FFileName)) {
    FXMLDoc->createEmpty(kRootName);
    return;
  }
  const std::string bytes = readFileBytes(FFileName);
  try {
    FXMLDoc->load(bytes);
  } catch (const XmlError& error) {
    throw XmlError(formatText(IDS_SETTINGS_NOT_READ, {FFileName, error.what()}));
  }
}

TXMLConfig::TXMLConfig() : TXMLConfig(defaultConfigFileName(executablePath())) {}

TXMLConfig::~TXMLConfig() {
  // After a failed save that was reported, a quiet second attempt would leave the user told
  // one thing while the file says another.
  if (FSaveFailed) return;
  try {
    Save();
  } catch (...) {
    // See the declaration: only an explicit Save can report a failure.
  }
}

void TXMLConfig::Save() {
  if (!FModified) return;
  if (FBackup) copyFile(FFileName, FFileName + ".bak");
  try {
    replaceFileAtomically(FFileName, FXMLDoc->save());
  } catch (...) {
    FSaveFailed = true;
    throw;
  }
  FModified = false;
  FSaveFailed = false;
}

std::string TXMLConfig::ReadString(const std::string& Section, const std::string& Key,
                                   const std::string& Default) const {
  const auto section = FXMLDoc->documentElement()->childElement(Section);
  if (!section) return Default;
  auto value = section->attribute(Key);
  return value ? std::move(*value) : Default;
}

void TXMLConfig::WriteString(const std::string& Section, const std::string& Key,
                             const std::string& Value) {
  if (ReadString(Section, Key, "") == Value) return;
  const auto root = FXMLDoc->documentElement();
  auto section = root->childElement(Section);
  if (!section) section = root->appendElement(Section);
  section->setAttribute(Key, Value);
  FModified = true;
}

std::int32_t TXMLConfig::ReadInteger(const std::string& Section, const std::string& Key,
                                     std::int32_t Default) const {
  const std::string text = ReadString(Section, Key, std::to_string(Default));
  try {
    return strToInt(text);
  } catch (const ConversionError& error) {
    throw ConversionError(error.text(), formatText(IDS_NOT_A_WHOLE_NUMBER_AT,
                                                   {error.text(), Section, Key, FFileName}));
  }
}

void TXMLConfig::WriteInteger(const std::string& Section, const std::string& Key,
                              std::int32_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

bool TXMLConfig::ReadBoolean(const std::string& Section, const std::string& Key,
                             bool Default) const {
  const auto value = static_cast<std::uint32_t>(ReadInteger(Section, Key, Default ? 1 : 0));
  return (value & 0xFFu) != 0;
}

void TXMLConfig::WriteBoolean(const std::string& Section, const std::string& Key, bool Value) {
  WriteInteger(Section, Key, Value ? 1 : 0);
}

bool TXMLConfig::ReadSections(std::vector<std::string>& Dummy_StringList) const {
  const auto root = FXMLDoc->documentElement();
  const int count = root->childCount();
  bool complete = true;
  for (int i = 0; i < count; ++i) {
    try {
      std::string name = root->childName(i);
      if (!name.empty()) Dummy_StringList.push_back(std::move(name));
    } catch (const std::exception&) {
      complete = false;
    }
  }
  return complete;
}

bool TXMLConfig::DeleteSection(const std::string& Section) {
  const auto root = FXMLDoc->documentElement();
  const int count = Section == "*" ? root->childCount() : 0;
  try {
    if (Section == "*") {
      for (int i = count - 1; i >= 0; --i) {
        root->deleteChild(i);
        FModified = true;
      }
    } else {
      root->deleteChildElement(Section);
      FModified = true;
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TXMLConfig::ReadKeys(const std::string& Section,
                          std::vector<std::string>& Dummy_StringList) const {
  const auto section = FXMLDoc->documentElement()->childElement(Section);
  if (!section) return true;
  const int count = section->attributeCount();
  bool complete = true;
  for (int i = 0; i < count; ++i) {
    try {
      std::string name = section->attributeName(i);
      if (!name.empty()) Dummy_StringList.push_back(std::move(name));
    } catch (const std::exception&) {
      complete = false;
    }
  }
  return complete;
}
