// SPDX-License-Identifier: MIT
#include "platform/posix/XmlProjectForm.h"

#include <algorithm>
#include <cstdint>

#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/Utf8Text.h"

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

// The encoding named by the declaration of a file in 8-bit text, "" when it names none.
std::string DeclaredEncoding(const std::string &bytes) {
    if (!bytes.starts_with("<?xml"))
        return {};
    const std::string_view declaration =
        std::string_view(bytes).substr(0, std::min(bytes.find("?>"), bytes.size()));
    const auto name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return {};
    std::string_view rest = platform::TrimBlanks(declaration.substr(name + 8));
    if (!rest.starts_with('='))
        return {};
    rest = platform::TrimBlanks(rest.substr(1));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\''))
        return {};
    const auto end = rest.find(rest.front(), 1);
    return end == std::string_view::npos ? std::string() : std::string(rest.substr(1, end - 1));
}

std::string CharacterReference(char32_t c) {
    return "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
}

struct StringWriter : pugi::xml_writer {
    std::string Bytes;
    void write(const void *data, std::size_t size) override {
        Bytes.append(static_cast<const char *>(data), size);
    }
};

[[noreturn]] void RaiseUnwritable(const std::string &why, const std::string &path) {
    throw platform::Failure(platform::ErrPathFileAccess,
                            platform::StandardErrorText(platform::ErrPathFileAccess) + ": " + why +
                                ": " + path);
}

bool IsText(const pugi::xml_node &node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool IsContent(const pugi::xml_node &node) {
    return node.type() == pugi::node_element || IsText(node);
}

} // namespace

void LoadProjectXml(const std::string &bytes, XmlProjectFile &file) {
    const std::string declared = DeclaredEncoding(bytes);
    std::string converted;
    const std::string *input = &bytes;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (!declared.empty() && !platform::EqualNoCase(declared, "UTF-8") &&
        !platform::EqualNoCase(declared, "UTF8")) {
        encoding = pugi::encoding_utf8; // the library would guess Latin-1 at most
        if ((file.EightBit = platform::EightBitCharsetNamed(declared))) {
            converted = platform::EightBitToUtf8(bytes, *file.EightBit);
            input = &converted;
        } else {
            file.UnknownEncoding = declared;
        }
    }
    const pugi::xml_parse_result result =
        file.Document.load_buffer(input->data(), input->size(), LoadOptions, encoding);
    if (!IsWellFormed(file.Document, result, bytes)) {
        file.Document.reset();
        return;
    }
    file.Encoding = result.encoding;
    file.ByteOrderMark = HasByteOrderMark(bytes);
}

// The declaration, when there was one, is a node of the document and is written as it was.
std::string SaveProjectXml(const XmlProjectFile &file, const std::string &path) {
    if (!file.UnknownEncoding.empty())
        RaiseUnwritable("the encoding " + file.UnknownEncoding + " cannot be written", path);
    const unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    StringWriter utf8;
    file.Document.save(utf8, "", flags, pugi::encoding_utf8);
    if (file.EightBit) {
        // An edit's text may hold characters the charset lacks: a reference keeps them.
        auto bytes = platform::Utf8ToEightBit(utf8.Bytes, *file.EightBit, CharacterReference);
        if (!bytes)
            RaiseUnwritable("text that is not UTF-8 cannot be written in its encoding", path);
        return *bytes;
    }
    if (file.Encoding == pugi::encoding_utf8)
        return file.ByteOrderMark ? "\xEF\xBB\xBF" + utf8.Bytes : utf8.Bytes;
    if (!platform::IsValidUtf8(utf8.Bytes))
        RaiseUnwritable("text that is not UTF-8 cannot be written in its encoding", path);
    StringWriter encoded;
    file.Document.save(encoded, "", flags | (file.ByteOrderMark ? pugi::format_write_bom : 0),
                       file.Encoding);
    return encoded.Bytes;
}

std::string NodeText(const pugi::xml_node &node) {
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

pugi::xml_node FirstContent(const pugi::xml_node &node) {
    return node.find_child(IsContent);
}

pugi::xml_node NextContent(const pugi::xml_node &node) {
    pugi::xml_node next = node.next_sibling();
    while (next && !IsContent(next))
        next = next.next_sibling();
    return next;
}

std::string ProjectTypeText(const pugi::xml_document &document) {
    return NodeText(document.select_node(ProjectTypeQuery).node());
}

} // namespace platform
