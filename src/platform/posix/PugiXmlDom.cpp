// SPDX-License-Identifier: MIT
#include "platform/posix/PugiXmlDom.h"

#include <cstdint>
#include <optional>
#include <pugixml.hpp>

#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDeclaration.h"

namespace platform {

namespace {

// Everything but whitespace-only text is kept, so that a saved file differs from the one read
// only by the edit and its indentation. The fragment mode lets top-level text and a second
// top-level element be seen, which make a file not well-formed. A doctype is kept as text:
// no DTD or entity is ever read or expanded.
constexpr unsigned LoadOptions = pugi::parse_default | pugi::parse_declaration |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                 pugi::parse_fragment;

bool IsWellFormed(const pugi::xml_document &document, const pugi::xml_parse_result &result,
                  const std::string &bytes) {
    const bool eightBit = result.encoding == pugi::encoding_utf8;
    if (!result || (eightBit && bytes.find('\0') != std::string::npos))
        return false;
    int elements = 0;
    for (const pugi::xml_node &node : document.children()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return false;
        if (node.type() == pugi::node_element)
            ++elements;
    }
    return elements == 1;
}

bool HasByteOrderMark(const std::string &bytes) {
    for (const std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (bytes.starts_with(mark))
            return true;
    return bytes.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
}

struct StringWriter : pugi::xml_writer {
    std::string Bytes;
    void write(const void *data, std::size_t size) override {
        Bytes.append(static_cast<const char *>(data), size);
    }
};

bool IsText(const pugi::xml_node &node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool IsContent(const pugi::xml_node &node) {
    return node.type() == pugi::node_element || IsText(node);
}

pugi::xml_node NodeOf(XmlNode node) {
    // The port's handle is the node's address, kept as an integer so callers see no pugixml.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto *address = reinterpret_cast<pugi::xml_node_struct *>(node.Handle());
    return pugi::xml_node(address);
}

XmlNode HandleOf(const pugi::xml_node &node) {
    return XmlNode(reinterpret_cast<std::uintptr_t>(node.internal_object()));
}

pugi::xml_node ExistingNode(XmlNode node) {
    if (!node)
        platform::Raise(platform::ErrObjectNotSet, "no XML node to edit");
    return NodeOf(node);
}

// Leaves first: removing a subtree whole would recurse once per level.
void RemoveChildren(pugi::xml_node element) {
    pugi::xml_node node = element;
    while (!element.first_child().empty()) {
        while (!node.first_child().empty())
            node = node.first_child();
        pugi::xml_node parent = node.parent();
        parent.remove_child(node);
        node = parent;
    }
}

class PugiXmlDocument : public XmlDocument {
  public:
    // True when the bytes are a well-formed document.
    bool Load(const std::string &bytes);

    std::vector<XmlNode> Select(const std::string &query) const override;
    std::string Text(XmlNode handle) const override;
    XmlNode FirstContent(XmlNode node) const override;
    XmlNode NextContent(XmlNode node) const override;
    std::string Name(XmlNode node) const override;
    void SetText(XmlNode handle, const std::string &value) override;
    void SetAttribute(XmlNode element, const std::string &name, const std::string &value) override;
    std::string Save(const std::string &path) const override;

  private:
    pugi::xpath_node_set Evaluate(const std::string &query) const;

    pugi::xml_document document_;
    // What the parser read (UTF-8 or UTF-16/32 with or without a mark) and writes back.
    pugi::xml_encoding encoding_ = pugi::encoding_utf8;
    bool byteOrderMark_ = false;
    // An 8-bit charset that the declaration names, converted here both ways.
    std::optional<platform::Charset> eightBit_;
    // The declaration names an encoding we neither read nor write: the file is read as UTF-8
    // bytes, which serves the questions asked of it, but is never written back.
    std::string unknownEncoding_;
};

bool PugiXmlDocument::Load(const std::string &bytes) {
    const std::string declared = platform::DeclaredXmlEncoding(bytes);
    std::string converted;
    const std::string *input = &bytes;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (!declared.empty() && !platform::EqualNoCase(declared, "UTF-8") &&
        !platform::EqualNoCase(declared, "UTF8")) {
        encoding = pugi::encoding_utf8; // the library would guess Latin-1 at most
        if ((eightBit_ = platform::EightBitCharsetNamed(declared))) {
            converted = platform::EightBitToUtf8(bytes, *eightBit_);
            input = &converted;
        } else {
            unknownEncoding_ = declared;
        }
    }
    const pugi::xml_parse_result result =
        document_.load_buffer(input->data(), input->size(), LoadOptions, encoding);
    if (!IsWellFormed(document_, result, bytes))
        return false;
    encoding_ = result.encoding;
    byteOrderMark_ = HasByteOrderMark(bytes);
    return true;
}

pugi::xpath_node_set PugiXmlDocument::Evaluate(const std::string &query) const {
    try {
        return document_.select_nodes(query.c_str());
    } catch (const pugi::xpath_exception &failure) {
        platform::Raise(platform::ErrInvalidArgument,
                        "the XPath query " + query + " cannot be used: " + failure.what());
    }
}

std::vector<XmlNode> PugiXmlDocument::Select(const std::string &query) const {
    pugi::xpath_node_set found = Evaluate(query);
    found.sort();
    std::vector<XmlNode> nodes;
    for (const pugi::xpath_node &node : found)
        if (!node.node().empty())
            nodes.push_back(HandleOf(node.node()));
    return nodes;
}

std::string PugiXmlDocument::Text(XmlNode handle) const {
    const pugi::xml_node node = NodeOf(handle);
    if (IsText(node))
        return node.value();
    std::string text;
    // Document order without recursion: a project file may nest as deep as the parser goes.
    for (pugi::xml_node current = node.first_child(); current;) {
        if (IsText(current))
            text += current.value();
        if (current.type() == pugi::node_element && !current.first_child().empty()) {
            current = current.first_child();
            continue;
        }
        while (current != node && !current.next_sibling())
            current = current.parent();
        if (current == node)
            break;
        current = current.next_sibling();
    }
    return text;
}

XmlNode PugiXmlDocument::FirstContent(XmlNode node) const {
    return HandleOf(NodeOf(node).find_child(IsContent));
}

XmlNode PugiXmlDocument::NextContent(XmlNode node) const {
    pugi::xml_node next = NodeOf(node).next_sibling();
    while (next && !IsContent(next))
        next = next.next_sibling();
    return HandleOf(next);
}

std::string PugiXmlDocument::Name(XmlNode node) const {
    const pugi::xml_node found = NodeOf(node);
    return found.type() == pugi::node_element ? found.name() : "";
}

void PugiXmlDocument::SetText(XmlNode handle, const std::string &value) {
    pugi::xml_node node = ExistingNode(handle);
    if (node.type() == pugi::node_element) {
        RemoveChildren(node);
        node = node.append_child(pugi::node_pcdata);
    }
    node.set_value(value.c_str());
}

void PugiXmlDocument::SetAttribute(XmlNode element, const std::string &name,
                                   const std::string &value) {
    pugi::xml_node node = ExistingNode(element);
    pugi::xml_attribute attribute = node.attribute(name.c_str());
    if (!attribute)
        attribute = node.append_attribute(name.c_str());
    attribute.set_value(value.c_str());
}

// The declaration, when there was one, is a node of the document and is written as it was.
std::string PugiXmlDocument::Save(const std::string &path) const {
    if (!unknownEncoding_.empty())
        platform::RaiseXmlUnwritable("the encoding " + unknownEncoding_ + " cannot be written",
                                     path);
    const unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    StringWriter utf8;
    document_.save(utf8, "", flags, pugi::encoding_utf8);
    if (eightBit_) {
        // An edit's text may hold characters the charset lacks: a reference keeps them.
        auto bytes =
            platform::Utf8ToEightBit(utf8.Bytes, *eightBit_, platform::XmlCharacterReference);
        if (!bytes)
            platform::RaiseXmlUnwritable("text that is not UTF-8 cannot be written in its encoding",
                                         path);
        return *bytes;
    }
    if (encoding_ == pugi::encoding_utf8)
        return byteOrderMark_ ? "\xEF\xBB\xBF" + utf8.Bytes : utf8.Bytes;
    if (!platform::IsValidUtf8(utf8.Bytes))
        platform::RaiseXmlUnwritable("text that is not UTF-8 cannot be written in its encoding",
                                     path);
    StringWriter encoded;
    document_.save(encoded, "", flags | (byteOrderMark_ ? pugi::format_write_bom : 0), encoding_);
    return encoded.Bytes;
}

} // namespace

std::unique_ptr<XmlDocument> PugiXmlDom::Load(const std::string &bytes) const {
    auto document = std::make_unique<PugiXmlDocument>();
    if (!document->Load(bytes))
        return nullptr;
    return document;
}

} // namespace platform
