// SPDX-License-Identifier: MIT
#pragma once
// The XML form of a project file as the program and the server both read it: when a file
// counts as XML (the parser also takes text or a second element at the top, and stops at a
// NUL, none of which is XML), the encoding it is read in and written back in, and what the text
// of an element is. The two must agree on all of it, or a project would be of one kind to one
// and of another kind to the other.
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "platform/TextEncoding.h"

namespace platform {

struct XmlProjectFile {
    pugi::xml_document Document; // empty when the bytes are not an XML project file
    // What the parser read (UTF-8 or UTF-16/32 with or without a mark) and writes back.
    pugi::xml_encoding Encoding = pugi::encoding_utf8;
    bool ByteOrderMark = false;
    // An 8-bit charset that the declaration names, converted here both ways.
    std::optional<platform::Charset> EightBit;
    // The declaration names an encoding we neither read nor write: the file is read as UTF-8
    // bytes, which serves the questions asked of it, but is never written back.
    std::string UnknownEncoding;
};

// Loads the bytes of a project file into file.
void LoadProjectXml(const std::string &bytes, XmlProjectFile &file);
// The document as bytes in the encoding it was read in. Failure 75 naming path when that
// encoding cannot be written or cannot hold the document's text.
std::string SaveProjectXml(const XmlProjectFile &file, const std::string &path);

// The text of a node as the platform's DOM gives it: a text node's value, for an element all
// text below it in document order (comments and instructions are not text). Any depth.
std::string NodeText(const pugi::xml_node &node);
// The first child, or next sibling, that is content (an element or text): comments and
// instructions are kept only so that a save keeps them.
pugi::xml_node FirstContent(const pugi::xml_node &node);
pugi::xml_node NextContent(const pugi::xml_node &node);

// The query of the element that holds the project's kind.
inline constexpr const char *ProjectTypeQuery = ".//ProjectType";
// The kind as written: the text of the first ProjectType, "" without one.
std::string ProjectTypeText(const pugi::xml_document &document);

} // namespace platform
