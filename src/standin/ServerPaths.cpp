// SPDX-License-Identifier: MIT
#include "standin/ServerPaths.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>

#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace cad {

namespace {

// Absolute, without empty, "." or ".." components and without a trailing separator: what
// lexical normalisation would leave as it is.
bool IsNormalAbsolute(const std::string &path) {
    if (path.empty() || path.front() != '/')
        return false;
    if (path.size() == 1)
        return true;
    if (path.back() == '/')
        return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::size_t length = end - start;
        if (length == 0 || (length == 1 && path[start] == '.') ||
            (length == 2 && path[start] == '.' && path[start + 1] == '.'))
            return false;
        start = end + 1;
    }
    return true;
}

// The path the kernel reached an open file by, every link resolved: one look-up, much cheaper
// than resolving one component after the other. nullopt when it cannot be had.
std::optional<std::string> PathOfDescriptor(int fd) {
    char buffer[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(self.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || buffer[0] != '/')
        return std::nullopt;
    std::string resolved(buffer, static_cast<std::size_t>(length));
    // Removed meanwhile: the kernel names it so.
    if (resolved.ends_with(" (deleted)"))
        return std::nullopt;
    return resolved;
}

} // namespace

std::string AbsolutePath(const std::string &path) {
    if (IsNormalAbsolute(path))
        return path;
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

std::string CanonicalPathOf(int descriptor, const std::string &path) {
    if (descriptor >= 0)
        if (std::optional<std::string> resolved = PathOfDescriptor(descriptor))
            return *resolved;
    return CanonicalPath(path);
}

std::string CanonicalPath(const std::string &path) {
    const std::string absolute = AbsolutePath(path);
    const int fd = ::open(absolute.c_str(), O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        std::optional<std::string> resolved = PathOfDescriptor(fd);
        ::close(fd);
        if (resolved)
            return *resolved;
    }
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute : resolved.string();
}

void CreateFolderTree(platform::FileSystem &files, const std::string &folder) {
    if (folder.empty() || files.FolderExists(folder))
        return;
    CreateFolderTree(files, files.GetParentFolderName(folder));
    try {
        files.CreateFolder(folder);
    } catch (const platform::Failure &) {
        if (!files.FolderExists(folder))
            throw;
    }
}

} // namespace cad
