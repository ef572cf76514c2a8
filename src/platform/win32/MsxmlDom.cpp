// SPDX-License-Identifier: MIT
#include "platform/win32/MsxmlDom.h"

#include <optional>
#include <vector>

#include "platform/win32/WindowsApi.h"
// after windows.h, which they need
#include <msxml2.h>
#include <wrl/client.h>

#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDeclaration.h"
#include "platform/win32/WideText.h"

// The headers declare these interfaces without their identities.
__CRT_UUID_DECL(IXMLDOMDocument2, 0x2933bf95, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98,
                0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMElement, 0x2933bf86, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98,
                0x3e, 0x60)

namespace platform {

namespace {

using Microsoft::WRL::ComPtr;

// Puts the MSXML DOM behind XmlDocument, with UTF-8 strings and numbered handles in place of COM
// pointers. MsxmlDom::Load starts COM on the thread and gives the bytes to MsxmlDocument::Load,
// which has Decode work out the encoding, sets the declaration aside and parses the rest. Nodes
// found by a query or a walk go through Keep, which stores them and returns a handle. Edits change
// the tree directly. Save joins the declaration and the tree again and encodes them as encoding_
// recorded at loading.
class Bstr {
  public:
    // Bytes that are not UTF-8 are not refused here: a save says what it cannot write.
    explicit Bstr(const std::string &utf8) {
        const std::wstring wide = Wide(platform::ValidUtf8(utf8));
        value_ = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    Bstr() = default;
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    ~Bstr() { ::SysFreeString(value_); }
    BSTR *Out() { return &value_; }
    operator BSTR() const { return value_; }
    std::string Utf8() const { return Narrow(std::wstring_view(value_, ::SysStringLen(value_))); }

  private:
    BSTR value_ = nullptr;
};

// COM for the thread that loads, kept until the thread ends.
void EnsureCom() {
    // Set up by the first call on a thread; later calls there do nothing, so one CoUninitialize at
    // the thread's end matches the one success.
    thread_local const struct Apartment {
        HRESULT Result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ~Apartment() {
            if (SUCCEEDED(Result))
                ::CoUninitialize();
        }
    } apartment;
}

ComPtr<IXMLDOMDocument2> NewDocument() {
    // Version 6.0 is preferred; 3.0 is tried when 6.0 is not registered or cannot be created.
    for (const wchar_t *name : {L"Msxml2.DOMDocument.6.0", L"Msxml2.DOMDocument.3.0"}) {
        CLSID id;
        ComPtr<IXMLDOMDocument2> document;
        if (SUCCEEDED(::CLSIDFromProgID(name, &id)) &&
            SUCCEEDED(::CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(document.GetAddressOf()))))
            return document;
    }
    platform::Raise(platform::ErrInternal, "no XML DOM (MSXML 6.0 or 3.0) is installed");
}

void SetProperty(IXMLDOMDocument2 &document, const wchar_t *name, VARIANT value) {
    // A property that this version lacks keeps its default.
    BSTR property = ::SysAllocString(name);
    document.setProperty(property, value);
    ::SysFreeString(property);
}

VARIANT BoolVariant(bool value) {
    VARIANT variant;
    ::VariantInit(&variant);
    variant.vt = VT_BOOL;
    variant.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return variant;
}

// Borrows text: the variant is not cleared.
VARIANT TextVariant(BSTR text) {
    VARIANT variant;
    ::VariantInit(&variant);
    variant.vt = VT_BSTR;
    variant.bstrVal = text;
    return variant;
}

VARIANT IntVariant(int value) {
    VARIANT variant;
    ::VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = value;
    return variant;
}

// A null node gives NODE_INVALID, so IsText and IsContent may be asked about null and answer
// false.
DOMNodeType TypeOf(IXMLDOMNode *node) {
    DOMNodeType type = NODE_INVALID;
    if (node)
        node->get_nodeType(&type);
    return type;
}

bool IsText(IXMLDOMNode *node) {
    const DOMNodeType type = TypeOf(node);
    // The DOM keeps a CDATA section as a node type of its own, though its characters are text like
    // any other.
    return type == NODE_TEXT || type == NODE_CDATA_SECTION;
}

bool IsContent(IXMLDOMNode *node) {
    return IsText(node) || TypeOf(node) == NODE_ELEMENT;
}

// Null in gives null out, so a walk can start from an empty handle. Parent has no such test and
// needs a node.
ComPtr<IXMLDOMNode> FirstChild(IXMLDOMNode *node) {
    ComPtr<IXMLDOMNode> child;
    if (node)
        node->get_firstChild(child.GetAddressOf());
    return child;
}

ComPtr<IXMLDOMNode> NextSibling(IXMLDOMNode *node) {
    ComPtr<IXMLDOMNode> next;
    if (node)
        node->get_nextSibling(next.GetAddressOf());
    return next;
}

ComPtr<IXMLDOMNode> Parent(IXMLDOMNode *node) {
    ComPtr<IXMLDOMNode> parent;
    node->get_parentNode(parent.GetAddressOf());
    return parent;
}

std::string ValueOf(IXMLDOMNode *node) {
    VARIANT value;
    ::VariantInit(&value);
    std::string text;
    // A node without a value, such as an element, gives a variant that is no string, and so "".
    if (SUCCEEDED(node->get_nodeValue(&value)) && value.vt == VT_BSTR)
        text = Narrow(std::wstring_view(value.bstrVal, ::SysStringLen(value.bstrVal)));
    ::VariantClear(&value);
    return text;
}

// How the file was written, to write it back so.
struct Encoding {
    TextFileEncoding Unicode = TextFileEncoding::Plain; // Plain: UTF-8 without a mark
    bool Marked = true;                                 // UTF-16 only: with its mark
    std::optional<Charset> EightBit;
    std::string Unknown; // a declared encoding we neither read nor write
};

// The text of bytes, and how they were written; nullopt when they cannot be XML.
std::optional<std::string> Decode(const std::string &bytes, Encoding &encoding) {
    std::string marked = bytes;
    encoding.Marked = true;
    // UTF-16 without a mark shows itself by the zero byte beside its first "<". The matching mark
    // is put in front so that DecodeTextFile recognizes it, and Marked remembers that the file had
    // none. The length 2 is given because a literal would otherwise end at its NUL.
    if (bytes.starts_with(std::string_view("<\0", 2))) {
        marked = "\xFF\xFE" + bytes;
        encoding.Marked = false;
    } else if (bytes.starts_with(std::string_view("\0<", 2))) {
        marked = "\xFE\xFF" + bytes;
        encoding.Marked = false;
    }
    DecodedText text = platform::DecodeTextFile(marked);
    encoding.Unicode = text.Encoding;
    // This return must come before the NUL test below, since plain ASCII characters in UTF-16 have
    // a zero byte each.
    if (text.Encoding == TextFileEncoding::Utf16LittleEndian ||
        text.Encoding == TextFileEncoding::Utf16BigEndian)
        return text.Utf8;
    if (bytes.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string declared = platform::DeclaredXmlEncoding(bytes);
    if (declared.empty() || platform::EqualNoCase(declared, "UTF-8") ||
        platform::EqualNoCase(declared, "UTF8"))
        return text.Utf8;
    // An assignment, not a comparison: the charset found is kept for the save. The conversion
    // starts from the original bytes, not from the text decoded above.
    if ((encoding.EightBit = platform::EightBitCharsetNamed(declared)))
        return platform::EightBitToUtf8(bytes, *encoding.EightBit);
    // The bytes go on unconverted so that the file can still be queried; Save refuses it because
    // Unknown is set.
    encoding.Unknown = declared;
    return bytes;
}

class MsxmlDocument : public XmlDocument {
  public:
    bool Load(const std::string &bytes);

    std::vector<XmlNode> Select(const std::string &query) const override;
    std::string Text(XmlNode node) const override;
    XmlNode FirstContent(XmlNode node) const override;
    XmlNode NextContent(XmlNode node) const override;
    std::string Name(XmlNode node) const override;
    void SetText(XmlNode node, const std::string &value) override;
    void SetAttribute(XmlNode element, const std::string &name, const std::string &value) override;
    std::string Save(const std::string &path) const override;

  private:
    IXMLDOMNode *NodeOf(XmlNode node) const {
        // Handles count from 1: the first node kept has handle 1 and lies at nodes_[0].
        return node ? nodes_[node.Handle() - 1].Get() : nullptr;
    }
    IXMLDOMNode &ExistingNode(XmlNode node) const {
        if (!node)
            platform::Raise(platform::ErrObjectNotSet, "no XML node to edit");
        return *NodeOf(node);
    }
    // Adds an entry even for a node kept before, so two handles may mean the same node and must
    // not be compared to find out. Entries are not removed, which keeps the numbers given out
    // valid.
    XmlNode Keep(ComPtr<IXMLDOMNode> node) const {
        if (!node)
            return {};
        nodes_.push_back(std::move(node));
        return XmlNode(nodes_.size());
    }
    ComPtr<IXMLDOMNodeList> Evaluate(const std::string &query) const;

    ComPtr<IXMLDOMDocument2> document_;
    // Every node handed out, kept alive as long as the document.
    mutable std::vector<ComPtr<IXMLDOMNode>> nodes_;
    Encoding encoding_;
    std::string declaration_; // as it was written, with the blanks after it; "" without one
    bool notUtf8_ = false;    // an edit's text was not UTF-8
};

bool MsxmlDocument::Load(const std::string &bytes) {
    const std::optional<std::string> text = Decode(bytes, encoding_);
    if (!text)
        return false;
    // MSXML gets the text without the declaration, whose encoding it would hold to (and refuse
    // when it does not know it); a save writes the declaration back as it was.
    std::string_view source = *text;
    // For <?xml version="1.0"?>, a line break and <a/>, declaration_ takes everything through the
    // line break and source begins at <a/>.
    if (source.starts_with("<?xml") && source.find("?>") != std::string_view::npos) {
        const std::size_t end = source.find_first_not_of(" \t\r\n", source.find("?>") + 2);
        // When nothing but blanks follow, the search gives npos and min turns that into the whole
        // length.
        declaration_ = source.substr(0, std::min(end, source.size()));
        source.remove_prefix(declaration_.size());
    }
    document_ = NewDocument();
    // Makes loadXML return only when the parse is finished, so its result can be trusted at once.
    document_->put_async(VARIANT_FALSE);
    document_->put_validateOnParse(VARIANT_FALSE);
    document_->put_resolveExternals(VARIANT_FALSE);
    // Blanks between elements then make no text nodes, so they do not turn up as content.
    document_->put_preserveWhiteSpace(VARIANT_FALSE);
    // MSXML 6.0 refuses a document type declaration by default; this lets a file with one load.
    SetProperty(*document_.Get(), L"ProhibitDTD", BoolVariant(false));
    // Zero lifts the limit on nesting that 6.0 sets by default, which is why Text walks without
    // recursion.
    SetProperty(*document_.Get(), L"MaxElementDepth", IntVariant(0));
    // Version 3.0 would otherwise take queries in its older pattern language. The temporary Bstr
    // lives until the call returns, which is as long as the borrowing variant needs it.
    SetProperty(*document_.Get(), L"SelectionLanguage", TextVariant(Bstr("XPath")));
    const Bstr wide{std::string(source)};
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // A text that does not parse gives S_FALSE, which SUCCEEDED accepts, so the flag must be
    // tested as well.
    return SUCCEEDED(document_->loadXML(wide, &loaded)) && loaded == VARIANT_TRUE;
}

ComPtr<IXMLDOMNodeList> MsxmlDocument::Evaluate(const std::string &query) const {
    const Bstr expression(query);
    ComPtr<IXMLDOMNodeList> list;
    // An empty query is refused here, with the same error as one that MSXML cannot evaluate.
    if (query.empty() || FAILED(document_->selectNodes(expression, list.GetAddressOf())) || !list)
        platform::Raise(platform::ErrInvalidArgument,
                        "the XPath query " + query + " cannot be used");
    return list;
}

std::vector<XmlNode> MsxmlDocument::Select(const std::string &query) const {
    const ComPtr<IXMLDOMNodeList> list = Evaluate(query);
    long length = 0;
    list->get_length(&length);
    std::vector<XmlNode> nodes;
    for (long i = 0; i < length; ++i) {
        ComPtr<IXMLDOMNode> node;
        // A query may also match attributes; they are left out of the result.
        if (SUCCEEDED(list->get_item(i, node.GetAddressOf())) && node &&
            TypeOf(node.Get()) != NODE_ATTRIBUTE)
            nodes.push_back(Keep(std::move(node)));
    }
    return nodes;
}

std::string MsxmlDocument::Text(XmlNode handle) const {
    IXMLDOMNode *node = NodeOf(handle);
    if (!node)
        return {};
    if (IsText(node))
        return ValueOf(node);
    std::string text;
    // Document order without recursion, as deep as the parser goes; an entity reference is not
    // entered, its content being the DTD's. The depth, not the identity of a node, tells where
    // the walk is: MSXML may give one node back as another object.
    ComPtr<IXMLDOMNode> current = FirstChild(node);
    // For <p>a<b>c</b>d</p>, a is read at depth 1 and c at depth 2; c has no sibling, so the walk
    // climbs to b at depth 1 and goes on to d. After d the depth falls to 0 and the walk ends with
    // "acd".
    int depth = 1;
    while (current) {
        if (IsText(current.Get()))
            text += ValueOf(current.Get());
        if (TypeOf(current.Get()) == NODE_ELEMENT) {
            if (ComPtr<IXMLDOMNode> child = FirstChild(current.Get())) {
                current = child;
                ++depth;
                continue;
            }
        }
        ComPtr<IXMLDOMNode> next = NextSibling(current.Get());
        // Stops at depth 0, before climbing to the starting node, whose own siblings are not part
        // of its text.
        while (!next && --depth > 0) {
            current = Parent(current.Get());
            next = NextSibling(current.Get());
        }
        current = next;
    }
    return text;
}

XmlNode MsxmlDocument::FirstContent(XmlNode node) const {
    ComPtr<IXMLDOMNode> child = FirstChild(NodeOf(node));
    while (child && !IsContent(child.Get()))
        child = NextSibling(child.Get());
    // When no content is left, Keep is given null and returns the empty handle.
    return Keep(std::move(child));
}

XmlNode MsxmlDocument::NextContent(XmlNode node) const {
    ComPtr<IXMLDOMNode> next = NextSibling(NodeOf(node));
    while (next && !IsContent(next.Get()))
        next = NextSibling(next.Get());
    return Keep(std::move(next));
}

std::string MsxmlDocument::Name(XmlNode handle) const {
    IXMLDOMNode *node = NodeOf(handle);
    if (TypeOf(node) != NODE_ELEMENT)
        return {};
    Bstr name;
    node->get_nodeName(name.Out());
    return name.Utf8();
}

void MsxmlDocument::SetText(XmlNode handle, const std::string &value) {
    IXMLDOMNode &node = ExistingNode(handle);
    // Once set it stays set, even if a later edit replaces the text. The check looks at value
    // itself because Bstr has already replaced the bad bytes in what the tree receives.
    notUtf8_ = notUtf8_ || !platform::IsValidUtf8(value);
    const Bstr text(value);
    if (TypeOf(&node) == NODE_ELEMENT) {
        // On an element this replaces all children, nested elements included, with the one text.
        node.put_text(text);
        return;
    }
    // The variant only borrows the string, which text frees at the end of the method.
    node.put_nodeValue(TextVariant(text));
}

void MsxmlDocument::SetAttribute(XmlNode handle, const std::string &name,
                                 const std::string &value) {
    ComPtr<IXMLDOMElement> element;
    // Asking for the element interface is the type test: a text or comment node does not have it.
    // An empty handle has already failed in ExistingNode.
    if (FAILED(ExistingNode(handle).QueryInterface(IID_PPV_ARGS(element.GetAddressOf()))))
        platform::Raise(platform::ErrObjectNotSet, "an attribute is set on an element only");
    const Bstr attribute(name);
    const Bstr text(value);
    element->setAttribute(attribute, TextVariant(text));
}

std::string MsxmlDocument::Save(const std::string &path) const {
    if (!encoding_.Unknown.empty())
        platform::RaiseXmlUnwritable("the encoding " + encoding_.Unknown + " cannot be written",
                                     path);
    Bstr xml;
    document_->get_xml(xml.Out());
    // The tree was parsed without its declaration, so putting it in front does not double it.
    const std::string utf8 = declaration_ + xml.Utf8();
    // True for the two UTF-16 forms only; UTF-8 with or without a mark is not meant.
    const bool unicode = !encoding_.EightBit && encoding_.Unicode != TextFileEncoding::Plain &&
                         encoding_.Unicode != TextFileEncoding::Utf8Mark;
    if (notUtf8_ && (encoding_.EightBit || unicode))
        platform::RaiseXmlUnwritable("text that is not UTF-8 cannot be written in its encoding",
                                     path);
    if (encoding_.EightBit)
        return *platform::Utf8ToEightBit(utf8, *encoding_.EightBit,
                                         platform::XmlCharacterReference);
    std::string bytes = *platform::EncodeTextFile(utf8, encoding_.Unicode);
    // The encoded UTF-16 text begins with its two-byte mark, which is cut off again when the file
    // came without one.
    return unicode && !encoding_.Marked ? bytes.substr(2) : bytes;
}

} // namespace

std::unique_ptr<XmlDocument> MsxmlDom::Load(const std::string &bytes) const {
    // Must come first, since loading creates a COM object on this thread.
    EnsureCom();
    auto document = std::make_unique<MsxmlDocument>();
    // Null stands both for bytes that Decode rules out and for text that the parser refuses.
    if (!document->Load(bytes))
        return nullptr;
    return document;
}

} // namespace platform
