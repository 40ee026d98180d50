#pragma once
// The small XML document model the settings store works on. One implementation per build:
// pugixml on POSIX systems, MSXML 6.0 through COM on Windows. Both refuse documents with a
// document type declaration, expand no entities and fetch nothing, and both present the same
// node structure: whitespace-only text between elements is dropped on loading, and child nodes
// that are not elements are named "#text", "#comment", "#cdata-section" or by their
// processing-instruction target.
//
// Elements handed out stay valid as long as their document lives and is not loaded or emptied
// again. Strings are UTF-8.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/program_error.h"

// A document that cannot be loaded, or a failure of the XML layer. German message.
class XmlError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

class XmlElement {
 public:
  virtual ~XmlElement() = default;

  virtual std::string name() const = 0;

  // Child nodes of every kind, in document order.
  virtual int childCount() const = 0;
  virtual std::string childName(int index) const = 0;
  virtual void deleteChild(int index) = 0;
  // The first child element of that name, or null.
  virtual std::unique_ptr<XmlElement> childElement(const std::string& name) const = 0;
  // Deletes the first child element of that name; a name that is not there does nothing.
  virtual void deleteChildElement(const std::string& name) = 0;
  // Adds an element after the existing children, on a line of its own: a text node with a line
  // feed and two spaces per nesting level goes before it, and the closing tag of this element
  // stays on a line of its own, indented to this element's level.
  virtual std::unique_ptr<XmlElement> appendElement(const std::string& name) = 0;

  // Attributes in document order.
  virtual int attributeCount() const = 0;
  virtual std::string attributeName(int index) const = 0;
  virtual std::optional<std::string> attribute(const std::string& name) const = 0;
  // Changes an existing attribute in place or adds it after the existing ones.
  virtual void setAttribute(const std::string& name, const std::string& value) = 0;
};

class XmlDocument {
 public:
  virtual ~XmlDocument() = default;

  // Parses a whole file's bytes (encoding from byte-order mark or declaration, UTF-8 otherwise).
  // Throws XmlError for anything that is not a well-formed document without a DTD.
  virtual void load(std::string_view bytes) = 0;
  // Replaces the content with an empty root element of that name.
  virtual void createEmpty(const std::string& rootName) = 0;
  // Throws XmlError when the document has no root element.
  virtual std::unique_ptr<XmlElement> documentElement() const = 0;
  // The document as the bytes of a file.
  virtual std::string save() const = 0;
};

// A new, empty document of the implementation this build uses.
std::unique_ptr<XmlDocument> createXmlDocument();
// That implementation's name, for test output.
const char* xmlLayerName();

// The text node put before an element added at that nesting level (root = 0).
inline std::string xmlIndentation(int level) {
  return "\n" + std::string(static_cast<std::size_t>(level) * 2, ' ');
}
