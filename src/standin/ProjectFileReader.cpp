// SPDX-License-Identifier: MIT
#include "standin/ProjectFileReader.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>

#include "cad/Server.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/posix/XmlProjectForm.h"
#include "standin/ProfileSection.h"

namespace cad {

namespace {
constexpr std::size_t ValueSize = 32767;

// The project as an XML document, or nullopt when it is not one (the INI form, or no file).
std::unique_ptr<platform::XmlProjectFile> LoadXml(platform::FileSystem &files,
                                                  const std::string &path) {
    std::string bytes;
    try {
        bytes = files.ReadFile(path);
    } catch (const platform::Failure &) {
        return nullptr;
    }
    auto file = std::make_unique<platform::XmlProjectFile>();
    platform::LoadProjectXml(bytes, *file);
    if (!file->Document.document_element())
        return nullptr;
    return file;
}

std::string ResolveFolder(const std::string &projectPath, std::string folder) {
    if (folder.empty())
        return folder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::filesystem::path resolved(folder);
    if (resolved.is_relative())
        resolved = std::filesystem::path(projectPath).parent_path() / resolved;
    std::string text = resolved.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

std::int32_t KindOfName(const std::string &name) {
    static const std::pair<const char *, std::int32_t> kinds[] = {
        {"Single User", KindSingleUser},
        {"Shared", KindShared},
        {"Semi-Isolated", KindSemiIsolated},
        {"Semi-Isolated no checkout", KindSemiIsolatedNoCheckout},
        {"Kaverel", KindKaverel},
    };
    for (const auto &[kindName, code] : kinds)
        if (name == kindName)
            return code;
    return KindSingleUser;
}

std::int32_t ProjectFileReader::Kind(const std::string &projectPath) {
    if (auto xml = LoadXml(files_, projectPath))
        return KindOfName(platform::ProjectTypeText(xml->Document));
    return KindOfName(
        profile_.GetString("Project Defaults", "MultiUser", "", ValueSize, projectPath));
}

std::string ProjectFileReader::Workspace(const std::string &projectPath) {
    if (auto xml = LoadXml(files_, projectPath)) {
        pugi::xml_node entry =
            xml->Document.select_node(".//ProjectPath[@pathtype='Workspace']").node();
        // The first content is the entry's name, the next one its folder.
        return ResolveFolder(
            projectPath, platform::NodeText(platform::NextContent(platform::FirstContent(entry))));
    }
    auto entries = ReadProfileSection(profile_, "Workspace", projectPath);
    return entries.empty() ? std::string() : ResolveFolder(projectPath, entries.front().second);
}

std::vector<SearchPath> ProjectFileReader::SearchPaths(const std::string &projectPath) {
    std::vector<SearchPath> paths;
    if (auto xml = LoadXml(files_, projectPath)) {
        for (const pugi::xpath_node &found :
             xml->Document.select_nodes(".//ProjectPath[@pathtype='Workgroup']")) {
            pugi::xml_node name = platform::FirstContent(found.node());
            paths.push_back(
                {platform::NodeText(name),
                 ResolveFolder(projectPath, platform::NodeText(platform::NextContent(name)))});
        }
        return paths;
    }
    for (const auto &[name, folder] :
         ReadProfileSection(profile_, "Workgroup Search Paths", projectPath))
        paths.push_back({name, ResolveFolder(projectPath, folder)});
    return paths;
}

} // namespace cad
