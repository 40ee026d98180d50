// XML documents over MSXML 6.0, the parser Windows ships, through COM.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <msxml2.h>

#include <new>
#include <string>
#include <utility>

#include "common/texts.h"
#include "common/win/ole_values_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"
#include "config/xml_document.h"

namespace {

// IXMLDOMDocument2 (for setProperty) has no IID in MinGW's import libraries.
const IID kIidXmlDomDocument2 = {
    0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// A VARIANT that refers to an object or string owned elsewhere; never cleared.
VARIANT borrowed(IUnknown* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = object;
  return v;
}
VARIANT borrowed(const Bstr& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text.get();
  return v;
}
VARIANT boolean(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// Anything but S_OK (S_FALSE means "not there" for the calls used here) is a failure.
// What a call was for: a text of the string table, or the name of the property it set.
std::string operation(int textId) { return text(textId); }

// The call of MSXML for an operation, as an error names it.
std::string call(const std::string& what) { return formatText(IDS_MSXML_CALL, {what}); }

void check(HRESULT result, const std::string& what) {
  checkHresult(result, call(what));
  if (result != S_OK) throw XmlError(formatText(IDS_MSXML_NO_RESULT, {what}));
}

std::string nodeName(IXMLDOMNode* node) {
  Bstr name;
  check(node->get_nodeName(name.put()), operation(IDS_MSXML_NODE_NAME));
  return name.utf8();
}

bool isBlankText(IXMLDOMNode* node) {
  DOMNodeType type = NODE_INVALID;
  if (!node || node->get_nodeType(&type) != S_OK || type != NODE_TEXT) return false;
  Bstr text;
  check(node->get_text(text.put()), operation(IDS_MSXML_NODE_TEXT));
  // get_text trims, so a blank text node reads as empty.
  for (wchar_t c : text.view()) {
    if (c != L' ' && c != L'\n' && c != L'\r' && c != L'\t') return false;
  }
  return true;
}

ComPtr<IXMLDOMDocument2> newDocument() {
  CLSID clsid;
  checkHresult(CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &clsid), text(IDS_MSXML_MISSING));
  ComPtr<IXMLDOMDocument2> doc;
  checkHresult(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIidXmlDomDocument2,
                                reinterpret_cast<void**>(doc.put())),
               text(IDS_MSXML_MISSING));
  // Synchronous, no DTDs, nothing resolved or fetched, no validation; whitespace-only text
  // between elements is dropped.
  check(doc->put_async(VARIANT_FALSE), "async");
  check(doc->setProperty(Bstr("ProhibitDTD").get(), boolean(true)), "ProhibitDTD");
  check(doc->put_resolveExternals(VARIANT_FALSE), "resolveExternals");
  check(doc->put_validateOnParse(VARIANT_FALSE), "validateOnParse");
  check(doc->put_preserveWhiteSpace(VARIANT_FALSE), "preserveWhiteSpace");
  return doc;
}

class MsxmlElement final : public XmlElement {
 public:
  explicit MsxmlElement(ComPtr<IXMLDOMElement> element) : element_(std::move(element)) {}

  std::string name() const override { return nodeName(element_.get()); }

  int childCount() const override {
    long length = 0;
    check(children()->get_length(&length), operation(IDS_MSXML_CHILD_COUNT));
    return static_cast<int>(length);
  }

  std::string childName(int index) const override { return nodeName(child(index).get()); }

  void deleteChild(int index) override { remove(child(index).get()); }

  std::unique_ptr<XmlElement> childElement(const std::string& name) const override {
    ComPtr<IXMLDOMNode> node = firstElement(name);
    if (!node) return nullptr;
    ComPtr<IXMLDOMElement> element;
    check(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.put())),
          operation(IDS_MSXML_ELEMENT));
    return std::make_unique<MsxmlElement>(std::move(element));
  }

  void deleteChildElement(const std::string& name) override {
    ComPtr<IXMLDOMNode> node = firstElement(name);
    if (node) remove(node.get());
  }

  std::unique_ptr<XmlElement> appendElement(const std::string& name) override {
    const int level = depth();
    ComPtr<IXMLDOMDocument> doc;
    check(element_->get_ownerDocument(doc.put()), operation(IDS_MSXML_DOCUMENT));
    ComPtr<IXMLDOMElement> element;
    check(doc->createElement(Bstr(name).get(), element.put()), operation(IDS_MSXML_CREATE_ELEMENT));

    ComPtr<IXMLDOMNode> last;
    checkHresult(element_->get_lastChild(last.put()), call(operation(IDS_MSXML_LAST_CHILD)));
    if (isBlankText(last.get())) {
      // The closing indentation is already there: the new line goes before it. The element
      // first, so that the new text node never touches another one (some DOMs merge them).
      insertBefore(element.get(), last.get());
      insertBefore(text(doc.get(), xmlIndentation(level + 1)).get(), element.get());
    } else {
      append(text(doc.get(), xmlIndentation(level + 1)).get());
      append(element.get());
      append(text(doc.get(), xmlIndentation(level)).get());
    }
    return std::make_unique<MsxmlElement>(std::move(element));
  }

  int attributeCount() const override {
    long length = 0;
    check(attributes()->get_length(&length), operation(IDS_MSXML_ATTRIBUTE_COUNT));
    return static_cast<int>(length);
  }

  std::string attributeName(int index) const override {
    ComPtr<IXMLDOMNode> attr;
    check(attributes()->get_item(index, attr.put()), operation(IDS_MSXML_ATTRIBUTE));
    return nodeName(attr.get());
  }

  std::optional<std::string> attribute(const std::string& name) const override {
    Variant value;
    const HRESULT result = element_->getAttribute(Bstr(name).get(), value.put());
    checkHresult(result, call(operation(IDS_MSXML_READ_ATTRIBUTE)));
    if (result == S_FALSE || value.get().vt != VT_BSTR) return std::nullopt;
    return narrow({value.get().bstrVal, SysStringLen(value.get().bstrVal)});
  }

  void setAttribute(const std::string& name, const std::string& value) override {
    const Bstr text(value);
    check(element_->setAttribute(Bstr(name).get(), borrowed(text)),
          operation(IDS_MSXML_SET_ATTRIBUTE));
  }

 private:
  ComPtr<IXMLDOMNodeList> children() const {
    ComPtr<IXMLDOMNodeList> list;
    check(element_->get_childNodes(list.put()), operation(IDS_MSXML_CHILD_NODES));
    return list;
  }

  ComPtr<IXMLDOMNamedNodeMap> attributes() const {
    ComPtr<IXMLDOMNamedNodeMap> map;
    check(element_->get_attributes(map.put()), operation(IDS_MSXML_ATTRIBUTES));
    return map;
  }

  ComPtr<IXMLDOMNode> child(int index) const {
    ComPtr<IXMLDOMNode> node;
    check(children()->get_item(index, node.put()), operation(IDS_MSXML_CHILD_NODES));
    return node;
  }

  ComPtr<IXMLDOMNode> firstElement(const std::string& name) const {
    const std::wstring wanted = widen(name);
    const ComPtr<IXMLDOMNodeList> list = children();
    long length = 0;
    check(list->get_length(&length), operation(IDS_MSXML_CHILD_COUNT));
    for (long i = 0; i < length; ++i) {
      ComPtr<IXMLDOMNode> node;
      check(list->get_item(i, node.put()), operation(IDS_MSXML_CHILD_NODES));
      DOMNodeType type = NODE_INVALID;
      check(node->get_nodeType(&type), operation(IDS_MSXML_NODE_TYPE));
      if (type != NODE_ELEMENT) continue;
      Bstr nodeName;
      check(node->get_nodeName(nodeName.put()), operation(IDS_MSXML_NODE_NAME));
      if (nodeName.view() == wanted) return node;
    }
    return ComPtr<IXMLDOMNode>();
  }

  void remove(IXMLDOMNode* node) {
    ComPtr<IXMLDOMNode> removed;
    check(element_->removeChild(node, removed.put()), operation(IDS_MSXML_DELETE_NODE));
  }

  static ComPtr<IXMLDOMText> text(IXMLDOMDocument* doc, const std::string& content) {
    ComPtr<IXMLDOMText> node;
    check(doc->createTextNode(Bstr(content).get(), node.put()), operation(IDS_MSXML_CREATE_TEXT));
    return node;
  }

  void append(IXMLDOMNode* node) {
    ComPtr<IXMLDOMNode> added;
    check(element_->appendChild(node, added.put()), operation(IDS_MSXML_APPEND_NODE));
  }

  void insertBefore(IXMLDOMNode* node, IXMLDOMNode* before) {
    ComPtr<IXMLDOMNode> added;
    check(element_->insertBefore(node, borrowed(before), added.put()),
          operation(IDS_MSXML_INSERT_NODE));
  }

  int depth() const {
    int level = 0;
    ComPtr<IXMLDOMNode> parent;
    checkHresult(element_->get_parentNode(parent.put()), call(operation(IDS_MSXML_PARENT)));
    while (parent) {
      DOMNodeType type = NODE_INVALID;
      check(parent->get_nodeType(&type), operation(IDS_MSXML_NODE_TYPE));
      if (type == NODE_DOCUMENT) break;
      ++level;
      ComPtr<IXMLDOMNode> next;
      checkHresult(parent->get_parentNode(next.put()), call(operation(IDS_MSXML_PARENT)));
      parent = std::move(next);
    }
    return level;
  }

  ComPtr<IXMLDOMElement> element_;
};

class MsxmlDocument final : public XmlDocument {
 public:
  // The document comes with the first load or createEmpty, which make documents of their own
  // (a failed load keeps the one before): one made here would be thrown away unused, and the
  // start reads the settings file with one document instead of two.
  MsxmlDocument() = default;

  void load(std::string_view bytes) override {
    ComPtr<IXMLDOMDocument2> doc = newDocument();
    // From a stream, so that MSXML detects the encoding from the bytes as it does for a file.
    ComPtr<IStream> stream = streamOf(bytes);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT result = doc->load(borrowed(stream.get()), &loaded);
    if (result != S_OK || loaded != VARIANT_TRUE) throw parseError(doc.get());
    ComPtr<IXMLDOMDocumentType> doctype;
    checkHresult(doc->get_doctype(doctype.put()), call(operation(IDS_MSXML_DOCUMENT_TYPE)));
    if (doctype) throw XmlError(text(IDS_XML_NO_DTD));
    setUtf8Declaration(doc.get());
    doc_ = std::move(doc);
  }

  void createEmpty(const std::string& rootName) override {
    ComPtr<IXMLDOMDocument2> doc = newDocument();
    setUtf8Declaration(doc.get());
    ComPtr<IXMLDOMElement> root;
    check(doc->createElement(Bstr(rootName).get(), root.put()),
          operation(IDS_MSXML_CREATE_ELEMENT));
    ComPtr<IXMLDOMNode> added;
    check(doc->appendChild(root.get(), added.put()), operation(IDS_MSXML_APPEND_NODE));
    doc_ = std::move(doc);
  }

  std::unique_ptr<XmlElement> documentElement() const override {
    ComPtr<IXMLDOMElement> root;
    checkHresult(document().get_documentElement(root.put()), call(operation(IDS_MSXML_ROOT)));
    if (!root) throw XmlError(text(IDS_XML_NO_ROOT));
    return std::make_unique<MsxmlElement>(std::move(root));
  }

  std::string save() const override {
    ComPtr<IStream> stream;
    checkHresult(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()),
                 call(operation(IDS_MSXML_STREAM)));
    check(document().save(borrowed(stream.get())), operation(IDS_MSXML_SAVE));
    ULARGE_INTEGER size{};
    LARGE_INTEGER zero{};
    checkHresult(stream->Seek(zero, STREAM_SEEK_CUR, &size), call(operation(IDS_MSXML_STREAM)));
    checkHresult(stream->Seek(zero, STREAM_SEEK_SET, nullptr), call(operation(IDS_MSXML_STREAM)));
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    ULONG read = 0;
    checkHresult(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read),
                 call(operation(IDS_MSXML_STREAM)));
    bytes.resize(read);
    return bytes;
  }

 private:
  // An empty document until the first load or createEmpty.
  IXMLDOMDocument2& document() const {
    if (!doc_) doc_ = newDocument();
    return *doc_.get();
  }

  static ComPtr<IStream> streamOf(std::string_view bytes) {
    ComPtr<IStream> stream;
    checkHresult(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()),
                 call(operation(IDS_MSXML_STREAM)));
    ULONG written = 0;
    checkHresult(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written),
                 call(operation(IDS_MSXML_STREAM)));
    LARGE_INTEGER zero{};
    checkHresult(stream->Seek(zero, STREAM_SEEK_SET, nullptr), call(operation(IDS_MSXML_STREAM)));
    return stream;
  }

  // The document is saved as UTF-8 whatever it was read in, and its declaration must say so:
  // a declaration kept from a UTF-16 file would not match the bytes written.
  static void setUtf8Declaration(IXMLDOMDocument* doc) {
    ComPtr<IXMLDOMProcessingInstruction> declaration;
    check(
        doc->createProcessingInstruction(
            Bstr("xml").get(), Bstr("version=\"1.0\" encoding=\"UTF-8\"").get(), declaration.put()),
        operation(IDS_MSXML_DECLARATION));
    ComPtr<IXMLDOMNode> first;
    checkHresult(doc->get_firstChild(first.put()), call(operation(IDS_MSXML_FIRST_NODE)));
    ComPtr<IXMLDOMNode> result;
    DOMNodeType type = NODE_INVALID;
    if (first && first->get_nodeType(&type) == S_OK && type == NODE_PROCESSING_INSTRUCTION &&
        nodeName(first.get()) == "xml") {
      check(doc->replaceChild(declaration.get(), first.get(), result.put()),
            operation(IDS_MSXML_DECLARATION));
    } else if (first) {
      check(doc->insertBefore(declaration.get(), borrowed(first.get()), result.put()),
            operation(IDS_MSXML_DECLARATION));
    } else {
      check(doc->appendChild(declaration.get(), result.put()), operation(IDS_MSXML_DECLARATION));
    }
  }

  static XmlError parseError(IXMLDOMDocument* doc) {
    ComPtr<IXMLDOMParseError> error;
    Bstr reason;
    long line = 0;
    long column = 0;
    if (doc->get_parseError(error.put()) == S_OK && error) {
      error->get_reason(reason.put());
      error->get_line(&line);
      error->get_linepos(&column);
    }
    std::string text = reason.utf8();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    // Some parsers report neither a place nor a reason worth showing ("error" at line 0).
    const bool place = line > 0;
    const bool because = !text.empty() && text != "error";
    const std::string lineText = std::to_string(line);
    const std::string columnText = std::to_string(column);
    if (place && because)
      return XmlError(formatText(IDS_XML_NOT_WELL_FORMED_AT_BECAUSE, {lineText, columnText, text}));
    if (place) return XmlError(formatText(IDS_XML_NOT_WELL_FORMED_AT, {lineText, columnText}));
    if (because) return XmlError(formatText(IDS_XML_NOT_WELL_FORMED_BECAUSE, {text}));
    return XmlError(::text(IDS_XML_NOT_WELL_FORMED));
  }

  // Declared first: COM stays initialised until the document and its nodes are released.
  ComApartment apartment_;
  mutable ComPtr<IXMLDOMDocument2> doc_;
};

}  // namespace

std::unique_ptr<XmlDocument> createXmlDocument() { return std::make_unique<MsxmlDocument>(); }

const char* xmlLayerName() { return "MSXML 6.0"; }
