// SPDX-License-Identifier: MIT
#pragma once
// The XML DOM that project files are read and edited through: a document loaded from a file's
// bytes, nodes chosen by an XPath 1.0 query, their text, the two edits the program makes, and
// the document saved back. Each platform has its own implementation; the rules are the same:
// - only a well-formed document loads: one document element, no text beside it at the top, no
//   NUL in 8-bit text;
// - a DTD is never read, and no entity but the predefined ones and character references is
//   expanded;
// - UTF-8 and UTF-16 (with or without a byte order mark) and the 8-bit charsets that
//   platform/TextEncoding.h knows, when the declaration names them, are read and written back
//   as they were, with the declaration, doctype, comments and instructions;
// - a declaration that names any other encoding is read as UTF-8 bytes, enough for the
//   questions asked of it, and is never written back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A node of one document, valid while the document lives and the node is not removed by an
// edit. The empty node stands for "none": queries of it find nothing and its text is "".
class XmlNode {
  public:
    XmlNode() = default;
    explicit XmlNode(std::uintptr_t handle) : handle_(handle) {}
    explicit operator bool() const { return handle_ != 0; }
    std::uintptr_t Handle() const { return handle_; }
    bool operator==(const XmlNode &) const = default;

  private:
    std::uintptr_t handle_ = 0;
};

class XmlDocument {
  public:
    virtual ~XmlDocument() = default;

    // The nodes an XPath 1.0 query selects, evaluated on the document, in document order
    // (attributes it selects are left out); the first of them. Failure 5 for a query that is
    // not XPath 1.0 or does not give nodes.
    virtual std::vector<XmlNode> Select(const std::string &query) const = 0;
    XmlNode SelectFirst(const std::string &query) const {
        const std::vector<XmlNode> nodes = Select(query);
        return nodes.empty() ? XmlNode() : nodes.front();
    }

    // The text of a node as the platform's DOM gives it: a text node's value (CDATA included),
    // for an element all text below it in document order, any depth; comments and
    // instructions are not text.
    virtual std::string Text(XmlNode node) const = 0;
    // The first child, or the next sibling, that is content (an element or text): comments and
    // instructions are kept only so that a save keeps them.
    virtual XmlNode FirstContent(XmlNode node) const = 0;
    virtual XmlNode NextContent(XmlNode node) const = 0;
    // The element's name, "" for other nodes.
    virtual std::string Name(XmlNode node) const = 0;

    // An element's children all become one text node holding value; any other node's value
    // becomes value. Failure 91 for the empty node.
    virtual void SetText(XmlNode node, const std::string &value) = 0;
    // The attribute keeps its place among the element's attributes; a missing one is added
    // last. Failure 91 for the empty node.
    virtual void SetAttribute(XmlNode element, const std::string &name,
                              const std::string &value) = 0;

    // The document as bytes in the encoding it was read in. Failure 75 naming path when that
    // encoding cannot be written or cannot hold the document's text.
    virtual std::string Save(const std::string &path) const = 0;
};

class XmlDom {
  public:
    virtual ~XmlDom() = default;
    // nullptr when the bytes are not a well-formed document.
    virtual std::unique_ptr<XmlDocument> Load(const std::string &bytes) const = 0;
};

} // namespace platform
