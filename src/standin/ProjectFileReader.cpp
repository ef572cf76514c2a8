// SPDX-License-Identifier: MIT
#include "standin/ProjectFileReader.h"

#include <memory>

#include "cad/Server.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/XmlDocument.h"
#include "platform/XmlProjectType.h"
#include "standin/ProfileSection.h"
#include "standin/ServerPaths.h"

namespace cad {

namespace {
// Answers each question about a project file by first trying it as XML and, when that yields no
// document, reading the same path as an INI file. Nothing is kept between calls, so each one loads
// the file again and sees its present content. Both forms pass their folders through ResolveFolder
// and their kind names through KindOfName, which keeps the results alike.
constexpr std::size_t ValueSize = 32767;

// The project as an XML document, or null when it is not one (the INI form, or no file).
std::unique_ptr<platform::XmlDocument>
LoadXml(platform::FileSystem &files, const platform::XmlDom &xml, const std::string &path) {
    std::string bytes;
    try {
        bytes = files.ReadFile(path);
    } catch (const platform::Failure &) {
        // An unreadable file is not an error here: the caller goes on to the INI form.
        return nullptr;
    }
    return xml.Load(bytes);
}

std::string ResolveFolder(const std::string &projectPath, std::string folder) {
    // Empty means no folder is set; resolving it could turn it into a real path.
    if (folder.empty())
        return folder;
    return ResolvePath(Utf8Path(FilesystemPath(projectPath).parent_path()), folder);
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
    // Upper and lower case matter: "shared" matches nothing and gives KindSingleUser.
    for (const auto &[kindName, code] : kinds)
        if (name == kindName)
            return code;
    return KindSingleUser;
}

std::int32_t ProjectFileReader::Kind(const std::string &projectPath) {
    if (auto xml = LoadXml(files_, xml_, projectPath))
        return KindOfName(platform::ProjectTypeText(*xml));
    // A missing entry reads as "", which KindOfName turns into KindSingleUser.
    return KindOfName(
        profile_.GetString("Project Defaults", "MultiUser", "", ValueSize, projectPath));
}

std::string ProjectFileReader::Workspace(const std::string &projectPath) {
    if (auto xml = LoadXml(files_, xml_, projectPath)) {
        const platform::XmlNode entry = xml->SelectFirst(".//ProjectPath[@pathtype='Workspace']");
        // The first content is the entry's name, the next one its folder.
        return ResolveFolder(projectPath, xml->Text(xml->NextContent(xml->FirstContent(entry))));
    }
    auto entries = ReadProfileSection(profile_, "Workspace", projectPath);
    // Only the first entry of the section counts, and its key is ignored.
    return entries.empty() ? std::string() : ResolveFolder(projectPath, entries.front().second);
}

std::vector<SearchPath> ProjectFileReader::SearchPaths(const std::string &projectPath) {
    std::vector<SearchPath> paths;
    if (auto xml = LoadXml(files_, xml_, projectPath)) {
        // The paths keep the order in which Select returns them, as the INI form keeps file order.
        for (const platform::XmlNode entry : xml->Select(".//ProjectPath[@pathtype='Workgroup']")) {
            const platform::XmlNode name = xml->FirstContent(entry);
            paths.push_back(
                {xml->Text(name), ResolveFolder(projectPath, xml->Text(xml->NextContent(name)))});
        }
        return paths;
    }
    for (const auto &[name, folder] :
         ReadProfileSection(profile_, "Workgroup Search Paths", projectPath))
        paths.push_back({name, ResolveFolder(projectPath, folder)});
    return paths;
}

} // namespace cad
