// XML documents over pugixml, for the POSIX builds.
#include <pugixml.hpp>

#include <string>
#include <unordered_set>
#include <utility>

#include "config/xml_document.h"

namespace {

// Whitespace-only text is dropped (no parse_ws_pcdata), as MSXML does without
// preserveWhiteSpace. The document type declaration is parsed only so that it can be refused.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

std::string nodeName(const pugi::xml_node& node) {
  switch (node.type()) {
    case pugi::node_pcdata:
      return "#text";
    case pugi::node_cdata:
      return "#cdata-section";
    case pugi::node_comment:
      return "#comment";
    default:
      return node.name();
  }
}

bool isBlank(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ' && *text != '\n' && *text != '\r' && *text != '\t') return false;
  }
  return true;
}

pugi::xml_node checked(pugi::xml_node node) {
  if (!node) throw XmlError("Der XML-Knoten kann nicht angelegt werden");
  return node;
}

// pugixml accepts some documents that are not well-formed; refuse the ones whose structure the
// store would otherwise read differently from MSXML.
void checkStructure(const pugi::xml_document& doc) {
  int rootElements = 0;
  for (pugi::xml_node child : doc.children()) {
    if (child.type() == pugi::node_doctype)
      throw XmlError("Dokumenttyp-Deklarationen (DTD) sind nicht erlaubt");
    if (child.type() == pugi::node_element) ++rootElements;
  }
  if (rootElements != 1) throw XmlError("Das Dokument muss genau ein Wurzelelement haben");

  // Iterative walk: nesting depth comes from the file and must not reach the stack.
  std::unordered_set<std::string_view> names;
  pugi::xml_node node = doc.document_element();
  while (node) {
    if (node.type() == pugi::node_element) {
      names.clear();
      for (pugi::xml_attribute attr : node.attributes()) {
        if (!names.insert(attr.name()).second)
          throw XmlError(std::string("Das Attribut '") + attr.name() + "' kommt im Element '" +
                         node.name() + "' mehrfach vor");
      }
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
}

class PugiElement final : public XmlElement {
 public:
  explicit PugiElement(pugi::xml_node node) : node_(node) {}

  std::string name() const override { return node_.name(); }

  int childCount() const override {
    int count = 0;
    for (auto child = node_.first_child(); child; child = child.next_sibling()) ++count;
    return count;
  }

  std::string childName(int index) const override { return nodeName(child(index)); }

  void deleteChild(int index) override {
    if (!node_.remove_child(child(index)))
      throw XmlError("Der XML-Knoten kann nicht gelöscht werden");
  }

  std::unique_ptr<XmlElement> childElement(const std::string& name) const override {
    pugi::xml_node found = firstElement(name);
    if (!found) return nullptr;
    return std::make_unique<PugiElement>(found);
  }

  void deleteChildElement(const std::string& name) override {
    pugi::xml_node found = firstElement(name);
    if (found && !node_.remove_child(found))
      throw XmlError("Der XML-Knoten kann nicht gelöscht werden");
  }

  std::unique_ptr<XmlElement> appendElement(const std::string& name) override {
    const int level = depth();
    pugi::xml_node last = node_.last_child();
    pugi::xml_node element;
    if (last.type() == pugi::node_pcdata && isBlank(last.value())) {
      // The closing indentation is already there: the new line goes before it.
      checked(node_.insert_child_before(pugi::node_pcdata, last))
          .set_value(xmlIndentation(level + 1).c_str());
      element = checked(node_.insert_child_before(name.c_str(), last));
    } else {
      checked(node_.append_child(pugi::node_pcdata)).set_value(xmlIndentation(level + 1).c_str());
      element = checked(node_.append_child(name.c_str()));
      checked(node_.append_child(pugi::node_pcdata)).set_value(xmlIndentation(level).c_str());
    }
    return std::make_unique<PugiElement>(element);
  }

  int attributeCount() const override {
    int count = 0;
    for (auto attr = node_.first_attribute(); attr; attr = attr.next_attribute()) ++count;
    return count;
  }

  std::string attributeName(int index) const override {
    pugi::xml_attribute attr = node_.first_attribute();
    for (int i = 0; attr && i < index; ++i) attr = attr.next_attribute();
    if (!attr || index < 0) throw XmlError("Attributindex außerhalb des gültigen Bereichs");
    return attr.name();
  }

  std::optional<std::string> attribute(const std::string& name) const override {
    pugi::xml_attribute attr = node_.attribute(name.c_str());
    if (!attr) return std::nullopt;
    return std::string(attr.value());
  }

  void setAttribute(const std::string& name, const std::string& value) override {
    pugi::xml_attribute attr = node_.attribute(name.c_str());
    if (!attr) attr = node_.append_attribute(name.c_str());
    if (!attr || !attr.set_value(value.c_str()))
      throw XmlError("Das Attribut '" + name + "' kann nicht gesetzt werden");
  }

 private:
  // node.child(name) would also find a processing instruction of that target.
  pugi::xml_node firstElement(const std::string& name) const {
    for (pugi::xml_node node : node_.children(name.c_str())) {
      if (node.type() == pugi::node_element) return node;
    }
    return {};
  }

  pugi::xml_node child(int index) const {
    pugi::xml_node node = node_.first_child();
    for (int i = 0; node && i < index; ++i) node = node.next_sibling();
    if (!node || index < 0) throw XmlError("Knotenindex außerhalb des gültigen Bereichs");
    return node;
  }

  int depth() const {
    int level = 0;
    for (pugi::xml_node n = node_.parent(); n && n.type() != pugi::node_document; n = n.parent())
      ++level;
    return level;
  }

  pugi::xml_node node_;
};

class StringWriter final : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
  }
  std::string bytes;
};

class PugiDocument final : public XmlDocument {
 public:
  void load(std::string_view bytes) override {
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result =
        doc->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
    if (!result)
      throw XmlError("Kein wohlgeformtes XML (Position " + std::to_string(result.offset) +
                     "): " + result.description());
    checkStructure(*doc);
    doc_ = std::move(doc);
  }

  void createEmpty(const std::string& rootName) override {
    auto doc = std::make_unique<pugi::xml_document>();
    checked(doc->append_child(rootName.c_str()));
    doc_ = std::move(doc);
  }

  std::unique_ptr<XmlElement> documentElement() const override {
    pugi::xml_node root = doc_->document_element();
    if (!root) throw XmlError("Das XML-Dokument hat kein Wurzelelement");
    return std::make_unique<PugiElement>(root);
  }

  std::string save() const override {
    StringWriter writer;
    writer.bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc_->save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    writer.bytes += '\n';
    return std::move(writer.bytes);
  }

 private:
  std::unique_ptr<pugi::xml_document> doc_ = std::make_unique<pugi::xml_document>();
};

}  // namespace

std::unique_ptr<XmlDocument> createXmlDocument() { return std::make_unique<PugiDocument>(); }

const char* xmlLayerName() { return "pugixml"; }
