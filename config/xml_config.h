#pragma once
// TXMLConfig: an INI-style settings store kept as XML. Sections are the child elements of the
// root, keys their attributes. The whole file is read when the store is opened; reads and writes
// work on the document in memory, and Save writes it back only when something changed.
//
// Errors are exceptions (XmlError, FileError, ConversionError, all ProgramError with a
// German message), except in ReadSections, DeleteSection and ReadKeys, which turn an error on
// one item into a false result as documented there.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/xml_document.h"

class TXMLConfig {
 public:
  // Opens the store on that file: an existing file is loaded (XmlError if it is not
  // well-formed, FileError if it cannot be read), a missing one starts as an empty root
  // "Configuration". Opening alone never writes anything.
  explicit TXMLConfig(const std::string& FileName);
  // Opens the store on the executable's path with "_cfg.xml" in place of its extension.
  TXMLConfig();
  TXMLConfig(const TXMLConfig&) = delete;
  TXMLConfig& operator=(const TXMLConfig&) = delete;
  // Saves a changed document as a last chance, unless the last explicit Save failed (that
  // failure was the caller's to report, and the file stays as it was then). An exception must
  // not leave a destructor, so a failure here cannot be reported and is dropped: whoever needs
  // to know whether the settings reached the disk calls Save() before the store goes away
  // (DoSetup does).
  virtual ~TXMLConfig();

  bool Backup() const { return FBackup; }
  void SetBackup(bool Value) { FBackup = Value; }
  static std::string Version() { return "1.02"; }
  const std::string& FileName() const { return FFileName; }

  // Does nothing unless the document changed. With Backup on, first copies the file to
  // FileName + ".bak" (a failed copy is ignored); then replaces the file in one step
  // (file_io.h). On failure throws FileError and the store stays marked as changed.
  void Save();

  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const;
  // Writing the value a key already holds changes nothing and does not mark the store.
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  // The default is used only for a missing section or key; a stored text that is not a whole
  // number throws ConversionError.
  std::int32_t ReadInteger(const std::string& Section, const std::string& Key,
                           std::int32_t Default) const;
  void WriteInteger(const std::string& Section, const std::string& Key, std::int32_t Value);
  // True when the lowest 8 bits of the stored number are not all zero (so 256 reads as false).
  bool ReadBoolean(const std::string& Section, const std::string& Key, bool Default) const;
  void WriteBoolean(const std::string& Section, const std::string& Key, bool Value);

  // Appends the names of all child nodes of the root, of any kind (text nodes as "#text"). An
  // error on one child makes the result false and the loop goes on.
  bool ReadSections(std::vector<std::string>& Dummy_StringList) const;
  // Deletes the first section of that name, or with "*" every child node of the root. A named
  // delete marks the store changed even when there was nothing to delete. An error while
  // deleting stops the deletions and answers false.
  bool DeleteSection(const std::string& Section);
  // Appends the key names of the section; a missing section adds nothing and answers true. An
  // error on one key makes the result false and the loop goes on.
  bool ReadKeys(const std::string& Section, std::vector<std::string>& Dummy_StringList) const;

 private:
  bool FModified = false;
  std::string FFileName;
  std::unique_ptr<XmlDocument> FXMLDoc;
  bool FBackup = true;
  bool FSaveFailed = false;  // the last explicit Save failed
};
