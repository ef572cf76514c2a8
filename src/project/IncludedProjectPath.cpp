// SPDX-License-Identifier: MIT
#include "project/IncludedProjectPath.h"

#include <algorithm>
#include <filesystem>

#include "shell/FileFunctions.h"

std::string ResolveIncludedProject(platform::FileSystem &files, const std::string &projectFile,
                                   const std::string &included) {
    if (included.empty())
        return included;
    std::string path = included;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (std::filesystem::path(path).is_relative())
        path = files.BuildPath(ParentFolderOf(files, projectFile), path);
    return std::filesystem::path(path).lexically_normal().string();
}
