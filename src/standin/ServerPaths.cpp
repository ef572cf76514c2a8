// SPDX-License-Identifier: MIT
#include "standin/ServerPaths.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace cad {

// Converts between UTF-8 strings and the standard library's paths, and tests, resolves and creates
// paths on top of that. PathExists and ResolvePath go through FilesystemPath, so no narrow string
// is read in the platform's code page.
std::filesystem::path FilesystemPath(const std::string &path) {
    return {std::u8string(path.begin(), path.end())};
}

std::string Utf8Path(const std::filesystem::path &path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

bool PathExists(const std::string &path) {
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link counts as present. A status that
    // cannot be read counts as absent instead of throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(FilesystemPath(path), error));
}

std::string ResolvePath(const std::string &folder, const std::string &path) {
    std::string either = path;
    // "/" separates on every platform, "\" only on Windows: a path written there is read here.
    std::replace(either.begin(), either.end(), '\\', '/');
    std::filesystem::path resolved = FilesystemPath(either);
    if (resolved.is_relative())
        resolved = FilesystemPath(folder) / resolved;
    resolved = resolved.lexically_normal();
    // "parts/" has an empty file name and becomes "parts"; "/" has no relative part and stays.
    if (!resolved.has_filename() && resolved.has_relative_path())
        resolved = resolved.parent_path();
    return Utf8Path(resolved);
}

void CreateFolderTree(platform::FileSystem &files, const std::string &folder) {
    if (folder.empty() || files.FolderExists(folder))
        return;
    CreateFolderTree(files, files.GetParentFolderName(folder));
    try {
        files.CreateFolder(folder);
    } catch (const platform::Failure &) {
        // Another process may have made the folder since the check above; only a folder still
        // missing is a failure.
        if (!files.FolderExists(folder))
            throw;
    }
}

} // namespace cad
