// SPDX-License-Identifier: MIT
#include "project/IncludedProjectPath.h"

#include <filesystem>
#include <vector>

#include "shell/FileFunctions.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// "." and ".." taken out, each separator the platform's; the drive (a letter, a share or "/")
// is never climbed over, which std::filesystem does not promise for a share on Windows.
std::string Normal(platform::FileSystem &files, const std::string &path) {
    constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    std::string root = files.GetDriveName(path);
    std::size_t at = root.size();
    const bool rooted =
        (!root.empty() && IsSeparator(root.back())) || (at < path.size() && IsSeparator(path[at]));
    for (char &c : root)
        if (IsSeparator(c))
            c = separator;
    if (rooted && (root.empty() || root.back() != separator))
        root += separator;
    std::vector<std::string> names;
    while (at < path.size()) {
        const std::size_t end = path.find_first_of("/\\", at);
        const std::string name = path.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? path.size() : end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == ".." && !names.empty() && names.back() != "..")
            names.pop_back();
        else if (name != ".." || !rooted)
            names.push_back(name);
    }
    std::string normal = root;
    for (std::size_t i = 0; i < names.size(); ++i)
        normal += (i ? std::string(1, separator) : std::string()) + names[i];
    return normal.empty() ? "." : normal;
}

} // namespace

std::string ResolveIncludedProject(platform::FileSystem &files, const std::string &projectFile,
                                   const std::string &included) {
    if (included.empty())
        return included;
    if (!files.GetDriveName(included).empty())
        return Normal(files, included);
    // Rooted without a drive: on the drive (or share) of the file that names it.
    if (IsSeparator(included.front()))
        return Normal(files, files.GetDriveName(projectFile) + included);
    return Normal(files, files.BuildPath(ParentFolderOf(files, projectFile), included));
}
