// SPDX-License-Identifier: MIT
#include "shell/FileFunctions.h"

// Hands both path questions to the file-system port, which decides how a path is split.
std::string ParentFolderOf(platform::FileSystem &files, const std::string &path) {
    return files.GetParentFolderName(path);
}

std::string FileNameOf(platform::FileSystem &files, const std::string &path) {
    return files.GetFileName(path);
}
