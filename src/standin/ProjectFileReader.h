// SPDX-License-Identifier: MIT
#pragma once
// What the server takes from a project file, XML or INI form: its kind, its workspace folder
// and its workgroup search paths. Relative folders are resolved against the project file's
// folder; either separator is accepted.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class FileSystem;
class PrivateProfile;
class XmlDom;
} // namespace platform

namespace cad {

struct SearchPath {
    std::string Name;
    std::string Folder;
};

class ProjectFileReader {
  public:
    ProjectFileReader(platform::FileSystem &files, platform::PrivateProfile &profile,
                      const platform::XmlDom &xml)
        : files_(files), profile_(profile), xml_(xml) {}

    // A kind code; Single User for a file that names no known kind (or cannot be read).
    std::int32_t Kind(const std::string &projectPath);
    // "" when the project has no workspace.
    std::string Workspace(const std::string &projectPath);
    std::vector<SearchPath> SearchPaths(const std::string &projectPath);

  private:
    platform::FileSystem &files_;
    platform::PrivateProfile &profile_;
    const platform::XmlDom &xml_;
};

// The kind code of one of the five display names (exact text); Single User otherwise.
std::int32_t KindOfName(const std::string &name);

} // namespace cad
