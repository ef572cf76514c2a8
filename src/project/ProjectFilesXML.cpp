#include "project/ProjectFilesXML.h"

#include <cstdint>
#include <pugixml.hpp>

#include "cad/XmlProjectForm.h"
#include "platform/Error.h"
#include "shell/FileFunctions.h"

namespace {

// Everything but whitespace-only text is kept, so that a saved file differs from the one read
// only by the edit and its indentation. The fragment mode lets top-level text and a second
// top-level element be seen, which make a file not well-formed. A doctype is kept as text:
// no DTD or entity is ever read or expanded.
constexpr unsigned LoadOptions = pugi::parse_default | pugi::parse_declaration |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype |
                                 pugi::parse_fragment;

const char *const ProjectTypeQuery = ".//ProjectType";
const char *const IncludedProjectQuery = ".//IncludedProject";
const char *const WorkspacePathQuery = ".//ProjectPath[@pathtype='Workspace']";

// A project file as loaded, with what saving it back in its own encoding needs. The library
// converts to UTF-8 and does not remember the input's encoding or its byte order mark.
struct ProjectDocument {
    std::string Path;
    pugi::xml_document Document;
    pugi::xml_encoding Encoding = pugi::encoding_utf8;
    bool ByteOrderMark = false;
};

bool StartsWith(const std::string &bytes, const char *prefix, std::size_t size) {
    return bytes.compare(0, size, prefix, size) == 0;
}

bool HasByteOrderMark(const std::string &bytes) {
    return StartsWith(bytes, "\xEF\xBB\xBF", 3) || StartsWith(bytes, "\xFF\xFE", 2) ||
           StartsWith(bytes, "\xFE\xFF", 2) || StartsWith(bytes, "\x00\x00\xFE\xFF", 4);
}

// A file that is missing, unreadable or not well-formed loads as an empty document.
void Load(App &app, ProjectDocument &project, const std::string &path) {
    project.Path = path;
    std::string bytes;
    try {
        bytes = FileSystemOf(app).ReadFile(path);
    } catch (const platform::Failure &) {
        return;
    }
    const pugi::xml_parse_result result =
        project.Document.load_buffer(bytes.data(), bytes.size(), LoadOptions);
    if (!cad::IsWellFormedXml(project.Document, result, bytes)) {
        project.Document.reset();
        return;
    }
    project.Encoding = result.encoding;
    project.ByteOrderMark = HasByteOrderMark(bytes);
}

struct StringWriter : pugi::xml_writer {
    std::string Bytes;
    void write(const void *data, std::size_t size) override {
        Bytes.append(static_cast<const char *>(data), size);
    }
};

// The library writes a character that Latin-1 lacks as "?", which would corrupt a path that an
// edit wrote; a character reference keeps it. Only an edit's text can hold such a character, and
// a reference is allowed there.
std::string Latin1WithReferences(const std::string &utf8) {
    std::string latin1;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 1 || i + length > utf8.size()) {
            latin1 += utf8[i++];
            continue;
        }
        std::uint32_t code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (code <= 0xFF)
            latin1 += static_cast<char>(code);
        else
            latin1 += "&#" + std::to_string(code) + ";";
    }
    return latin1;
}

// The declaration, when there was one, is a node of the document and is written as it was.
void Save(App &app, const ProjectDocument &project) {
    StringWriter writer;
    unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    if (project.ByteOrderMark)
        flags |= pugi::format_write_bom;
    const bool latin1 = project.Encoding == pugi::encoding_latin1;
    project.Document.save(writer, "", flags, latin1 ? pugi::encoding_utf8 : project.Encoding);
    FileSystemOf(app).WriteFile(project.Path,
                                latin1 ? Latin1WithReferences(writer.Bytes) : writer.Bytes);
}

pugi::xml_node First(const ProjectDocument &project, const char *query) {
    return project.Document.select_node(query).node();
}

bool IsContent(const pugi::xml_node &node) {
    return node.type() == pugi::node_element || node.type() == pugi::node_pcdata ||
           node.type() == pugi::node_cdata;
}

// The text of a node as the platform's DOM gives it: all text below it, in order.
std::string TextOf(const pugi::xml_node &node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return node.value();
    std::string text;
    for (const pugi::xml_node &child : node.children())
        if (IsContent(child))
            text += TextOf(child);
    return text;
}

void ReplaceText(pugi::xml_node element, const std::string &value) {
    while (element.first_child())
        element.remove_child(element.first_child());
    element.append_child(pugi::node_pcdata).set_value(value.c_str());
}

// Writes the value of element's first child node: the text of an element, the value of a text.
// Comments and instructions are kept as nodes only so that a save keeps them; they are not the
// content that the edit names.
void SetFirstChildValue(const ProjectDocument &project, pugi::xml_node element,
                        const std::string &value) {
    pugi::xml_node child = element.find_child(IsContent);
    if (!child)
        platform::Raise(platform::ErrObjectNotSet,
                        "<" + std::string(element.name()) + "> has no content in " + project.Path);
    if (child.type() == pugi::node_element)
        ReplaceText(child, value);
    else
        child.set_value(value.c_str());
}

} // namespace

bool IsXmlProjectFile(App &app, const std::string &path) {
    ProjectDocument project;
    Load(app, project, path);
    return static_cast<bool>(project.Document.document_element());
}

bool XmlIsKaverelProject(App &app, const std::string &path) {
    ProjectDocument project;
    Load(app, project, path);
    const pugi::xml_node found = First(project, ProjectTypeQuery);
    return found && TextOf(found) == "Kaverel";
}

std::string XmlIncludedProject(App &app, const std::string &path) {
    ProjectDocument project;
    Load(app, project, path);
    return TextOf(First(project, IncludedProjectQuery));
}

void XmlSetShared(App &app, const std::string &path) {
    ProjectDocument project;
    Load(app, project, path);
    const pugi::xml_node found = First(project, ProjectTypeQuery);
    if (!found)
        return;
    SetFirstChildValue(project, found, "Shared");
    Save(app, project);
}

void XmlSetWorkgroup(App &app, const std::string &path) {
    ProjectDocument project;
    Load(app, project, path);
    const pugi::xml_node found = First(project, WorkspacePathQuery);
    if (!found)
        return;
    // The pathtype attribute itself, wherever it stands among the element's attributes.
    found.attribute("pathtype").set_value("Workgroup");
    SetFirstChildValue(project, found, "Pennaroc_WS");
    Save(app, project);
}

void XmlSetIncludedProject(App &app, const std::string &path, const std::string &value) {
    ProjectDocument project;
    Load(app, project, path);
    const pugi::xml_node found = First(project, IncludedProjectQuery);
    if (!found)
        return;
    ReplaceText(found, value);
    Save(app, project);
}
