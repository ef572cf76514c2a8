/*
 * Turns paths into absolute, normalised text and creates folders along with their missing parents.
 */
#include "cad/ServerPaths.h"

#include <filesystem>

#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace cad {

std::string AbsolutePath(const std::string &path) {
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

std::string CanonicalPath(const std::string &path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(AbsolutePath(path), error);
    // Where resolving fails, the purely lexical form stands in.
    return error ? AbsolutePath(path) : resolved.string();
}

void CreateFolderTree(platform::FileSystem &files, const std::string &folder) {
    if (folder.empty() || files.FolderExists(folder))
        return;
    // Parents come first; the recursion ends at an existing folder or an empty name.
    CreateFolderTree(files, files.GetParentFolderName(folder));
    try {
        files.CreateFolder(folder);
    } catch (const platform::Failure &) {
        // A folder made by someone else in the meantime counts as success.
        if (!files.FolderExists(folder))
            throw;
    }
}

} // namespace cad
