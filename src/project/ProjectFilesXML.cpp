// SPDX-License-Identifier: MIT
#include "project/ProjectFilesXML.h"

#include <memory>

#include "platform/Error.h"
#include "platform/XmlDocument.h"
#include "platform/XmlProjectType.h"

namespace {

const char *const IncludedProjectQuery = ".//IncludedProject";
const char *const WorkspacePathQuery = ".//ProjectPath[@pathtype='Workspace']";

struct ProjectDocument {
    std::string Path;
    std::unique_ptr<platform::XmlDocument> Document; // null when the file is not XML
};

// A file that is missing, unreadable or not well-formed loads as no document.
ProjectDocument Load(platform::FileSystem &files, const platform::XmlDom &xml,
                     const std::string &path) {
    std::string bytes;
    try {
        bytes = files.ReadFile(path);
    } catch (const platform::Failure &) {
        return {path, nullptr};
    }
    return {path, xml.Load(bytes)};
}

void Save(platform::FileSystem &files, const ProjectDocument &project) {
    files.WriteFile(project.Path, project.Document->Save(project.Path));
}

platform::XmlNode First(const ProjectDocument &project, const char *query) {
    return project.Document ? project.Document->SelectFirst(query) : platform::XmlNode();
}

// Writes the value of element's first child node: the text of an element, the value of a text.
// Comments and instructions are kept as nodes only so that a save keeps them; they are not the
// content that the edit names.
void SetFirstChildValue(const ProjectDocument &project, platform::XmlNode element,
                        const std::string &value) {
    const platform::XmlNode child = project.Document->FirstContent(element);
    if (!child)
        platform::Raise(platform::ErrObjectNotSet, "<" + project.Document->Name(element) +
                                                       "> has no content in " + project.Path);
    project.Document->SetText(child, value);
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

bool IsXmlProjectFile(platform::FileSystem &files, const platform::XmlDom &xml,
                      const std::string &path) {
    return Load(files, xml, path).Document != nullptr;
}

bool XmlIsKaverelProject(platform::FileSystem &files, const platform::XmlDom &xml,
                         const std::string &path) {
    const ProjectDocument project = Load(files, xml, path);
    return project.Document && platform::ProjectTypeText(*project.Document) == "Kaverel";
}

std::string XmlIncludedProject(platform::FileSystem &files, const platform::XmlDom &xml,
                               const std::string &path) {
    const ProjectDocument project = Load(files, xml, path);
    return project.Document ? project.Document->Text(First(project, IncludedProjectQuery)) : "";
}

void XmlSetShared(platform::FileSystem &files, const platform::XmlDom &xml,
                  const std::string &path) {
    const ProjectDocument project = Load(files, xml, path);
    const platform::XmlNode found = First(project, platform::ProjectTypeQuery);
    if (!found)
        return;
    SetFirstChildValue(project, found, "Shared");
    Save(files, project);
}

void XmlSetWorkgroup(platform::FileSystem &files, const platform::XmlDom &xml,
                     const std::string &path) {
    const ProjectDocument project = Load(files, xml, path);
    const platform::XmlNode found = First(project, WorkspacePathQuery);
    if (!found)
        return;
    // The pathtype attribute itself, wherever it stands among the element's attributes.
    project.Document->SetAttribute(found, "pathtype", "Workgroup");
    SetFirstChildValue(project, found, "Pennaroc_WS");
    Save(files, project);
}

void XmlSetIncludedProject(platform::FileSystem &files, const platform::XmlDom &xml,
                           const std::string &path, const std::string &value) {
    const ProjectDocument project = Load(files, xml, path);
    const platform::XmlNode found = First(project, IncludedProjectQuery);
    if (!found)
        return;
    CheckWritableText(value, path);
    project.Document->SetText(found, value);
    Save(files, project);
}
