// XML documents over pugixml, for the POSIX builds.
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "common/texts.h"
#include "config/xml_document.h"

namespace {

// Whitespace-only text is dropped (no parse_ws_pcdata), as MSXML does without
// preserveWhiteSpace. References are decoded after parsing (no parse_escapes), so that an
// undefined entity is an error rather than kept as text. The document type declaration is parsed
// only so that it can be refused, text outside the root only so that it can be found.
constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_escapes) |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                   pugi::parse_fragment;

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
  if (!node) throw XmlError(text(IDS_XML_NODE_NOT_CREATED));
  return node;
}

bool isXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

[[noreturn]] void badCharacter() { throw XmlError(text(IDS_XML_BAD_CHARACTER)); }

// Well-formed UTF-8 of characters XML allows.
void checkCharacters(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    std::uint32_t code = lead;
    if (lead >= 0x80) {
      // Lead byte: sequence length and the bits it carries.
      if ((lead & 0xE0) == 0xC0) {
        length = 2;
      } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
      } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
      } else {
        badCharacter();
      }
      code = lead & (0x7Fu >> length);
      if (i + length > text.size()) badCharacter();
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) badCharacter();
        code = (code << 6) | (next & 0x3Fu);
      }
      const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
      if (code < shortest[length]) badCharacter();
    }
    if (!isXmlChar(code)) badCharacter();
    i += length;
  }
}

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character a reference such as "#10" or "#x41" names.
std::uint32_t characterReference(std::string_view ref) {
  const bool hex = ref.size() > 1 && ref[1] == 'x';
  const std::string_view digits = ref.substr(hex ? 2 : 1);
  if (digits.empty()) badCharacter();
  std::uint32_t code = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) badCharacter();
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    if (code > 0x10FFFF) badCharacter();
  }
  if (!isXmlChar(code)) badCharacter();
  return code;
}

// Replaces the predefined entities and character references; anything else is an error, as
// there are no other entities without a DTD.
std::string decodeReferences(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] != '&') {
      out += raw[i++];
      continue;
    }
    const std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos) throw XmlError(text(IDS_XML_INCOMPLETE_REFERENCE));
    const std::string_view ref = raw.substr(i + 1, end - i - 1);
    if (ref == "lt") {
      out += '<';
    } else if (ref == "gt") {
      out += '>';
    } else if (ref == "amp") {
      out += '&';
    } else if (ref == "apos") {
      out += '\'';
    } else if (ref == "quot") {
      out += '"';
    } else if (!ref.empty() && ref[0] == '#') {
      appendUtf8(out, characterReference(ref));
    } else {
      throw XmlError(formatText(IDS_XML_UNKNOWN_ENTITY, {ref.substr(0, 40)}));
    }
    i = end + 1;
  }
  return out;
}

// pugixml accepts some documents that are not well-formed. Refuse them as MSXML does, so that
// both builds read the same files the same way, and decode the references on the way.
void checkAndDecode(pugi::xml_document& doc) {
  int rootElements = 0;
  for (pugi::xml_node child : doc.children()) {
    switch (child.type()) {
      case pugi::node_doctype:
        throw XmlError(text(IDS_XML_NO_DTD));
      case pugi::node_element:
        ++rootElements;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        throw XmlError(text(IDS_XML_TEXT_OUTSIDE_ROOT));
      default:
        break;
    }
  }
  if (rootElements != 1) throw XmlError(text(IDS_XML_ONE_ROOT));

  // Iterative walk: the nesting depth comes from the file and must not reach the stack.
  std::unordered_set<std::string_view> names;
  pugi::xml_node node = doc.first_child();
  while (node) {
    checkCharacters(node.name());
    switch (node.type()) {
      case pugi::node_element:
        names.clear();
        for (pugi::xml_attribute attr : node.attributes()) {
          checkCharacters(attr.name());
          const std::string_view raw = attr.value();
          checkCharacters(raw);
          if (raw.find('<') != std::string_view::npos)
            throw XmlError(formatText(IDS_XML_LESS_THAN_IN_ATTRIBUTE, {attr.name()}));
          if (!names.insert(attr.name()).second)
            throw XmlError(formatText(IDS_XML_ATTRIBUTE_TWICE, {attr.name(), node.name()}));
        }
        // Decoded only now: the set above refers to the names, which stay as they are.
        for (pugi::xml_attribute attr : node.attributes())
          attr.set_value(decodeReferences(attr.value()).c_str());
        break;
      case pugi::node_pcdata:
        checkCharacters(node.value());
        node.set_value(decodeReferences(node.value()).c_str());
        break;
      default:
        checkCharacters(node.value());
        break;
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
    if (!node_.remove_child(child(index))) throw XmlError(text(IDS_XML_NODE_NOT_DELETED));
  }

  std::unique_ptr<XmlElement> childElement(const std::string& name) const override {
    pugi::xml_node found = firstElement(name);
    if (!found) return nullptr;
    return std::make_unique<PugiElement>(found);
  }

  void deleteChildElement(const std::string& name) override {
    pugi::xml_node found = firstElement(name);
    if (found && !node_.remove_child(found)) throw XmlError(text(IDS_XML_NODE_NOT_DELETED));
  }

  std::unique_ptr<XmlElement> appendElement(const std::string& name) override {
    const int level = depth();
    pugi::xml_node last = node_.last_child();
    pugi::xml_node element;
    if (last.type() == pugi::node_pcdata && isBlank(last.value())) {
      // The closing indentation is already there: the new line goes before it.
      element = checked(node_.insert_child_before(name.c_str(), last));
      checked(node_.insert_child_before(pugi::node_pcdata, element))
          .set_value(xmlIndentation(level + 1).c_str());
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
    if (!attr || index < 0) throw XmlError(text(IDS_XML_ATTRIBUTE_INDEX));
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
      throw XmlError(formatText(IDS_XML_ATTRIBUTE_NOT_SET, {name}));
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
    if (!node || index < 0) throw XmlError(text(IDS_XML_NODE_INDEX));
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
      throw XmlError(formatText(IDS_XML_NOT_WELL_FORMED_AT_OFFSET,
                                {std::to_string(result.offset), result.description()}));
    checkAndDecode(*doc);
    doc_ = std::move(doc);
  }

  void createEmpty(const std::string& rootName) override {
    auto doc = std::make_unique<pugi::xml_document>();
    checked(doc->append_child(rootName.c_str()));
    doc_ = std::move(doc);
  }

  std::unique_ptr<XmlElement> documentElement() const override {
    pugi::xml_node root = doc_->document_element();
    if (!root) throw XmlError(text(IDS_XML_NO_ROOT));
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
