// SPDX-License-Identifier: MIT
#include "project/ProjectFilesXML.h"

#include <pugixml.hpp>

#include "platform/Error.h"
#include "platform/posix/XmlProjectForm.h"
#include "shell/FileFunctions.h"

namespace {

const char *const IncludedProjectQuery = ".//IncludedProject";
const char *const WorkspacePathQuery = ".//ProjectPath[@pathtype='Workspace']";

struct ProjectDocument {
    std::string Path;
    platform::XmlProjectFile File;
};

// A file that is missing, unreadable or not well-formed loads as an empty document.
void Load(platform::FileSystem &files, ProjectDocument &project, const std::string &path) {
    project.Path = path;
    std::string bytes;
    try {
        bytes = files.ReadFile(path);
    } catch (const platform::Failure &) {
        return;
    }
    platform::LoadProjectXml(bytes, project.File);
}

void Save(platform::FileSystem &files, const ProjectDocument &project) {
    files.WriteFile(project.Path, platform::SaveProjectXml(project.File, project.Path));
}

pugi::xml_node First(const ProjectDocument &project, const char *query) {
    return project.File.Document.select_node(query).node();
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

void ReplaceText(pugi::xml_node element, const std::string &value) {
    RemoveChildren(element);
    element.append_child(pugi::node_pcdata).set_value(value.c_str());
}

// Writes the value of element's first child node: the text of an element, the value of a text.
// Comments and instructions are kept as nodes only so that a save keeps them; they are not the
// content that the edit names.
void SetFirstChildValue(const ProjectDocument &project, pugi::xml_node element,
                        const std::string &value) {
    pugi::xml_node child = platform::FirstContent(element);
    if (!child)
        platform::Raise(platform::ErrObjectNotSet,
                        "<" + std::string(element.name()) + "> has no content in " + project.Path);
    if (child.type() == pugi::node_element)
        ReplaceText(child, value);
    else
        child.set_value(value.c_str());
}

// A CR is read back as a line feed, a NUL ends the text, and other control characters make the
// file no longer XML: a path with any of them cannot be written as it is.
void CheckWritableText(const std::string &value, const std::string &path) {
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
            platform::Raise(platform::ErrInvalidArgument,
                            "a path with a control character cannot be written into " + path);
}

} // namespace

bool IsXmlProjectFile(platform::FileSystem &files, const std::string &path) {
    ProjectDocument project;
    Load(files, project, path);
    return static_cast<bool>(project.File.Document.document_element());
}

bool XmlIsKaverelProject(platform::FileSystem &files, const std::string &path) {
    ProjectDocument project;
    Load(files, project, path);
    return platform::ProjectTypeText(project.File.Document) == "Kaverel";
}

std::string XmlIncludedProject(platform::FileSystem &files, const std::string &path) {
    ProjectDocument project;
    Load(files, project, path);
    return platform::NodeText(First(project, IncludedProjectQuery));
}

void XmlSetShared(platform::FileSystem &files, const std::string &path) {
    ProjectDocument project;
    Load(files, project, path);
    const pugi::xml_node found = First(project, platform::ProjectTypeQuery);
    if (!found)
        return;
    SetFirstChildValue(project, found, "Shared");
    Save(files, project);
}

void XmlSetWorkgroup(platform::FileSystem &files, const std::string &path) {
    ProjectDocument project;
    Load(files, project, path);
    const pugi::xml_node found = First(project, WorkspacePathQuery);
    if (!found)
        return;
    // The pathtype attribute itself, wherever it stands among the element's attributes.
    found.attribute("pathtype").set_value("Workgroup");
    SetFirstChildValue(project, found, "Pennaroc_WS");
    Save(files, project);
}

void XmlSetIncludedProject(platform::FileSystem &files, const std::string &path,
                           const std::string &value) {
    ProjectDocument project;
    Load(files, project, path);
    const pugi::xml_node found = First(project, IncludedProjectQuery);
    if (!found)
        return;
    CheckWritableText(value, path);
    ReplaceText(found, value);
    Save(files, project);
}
