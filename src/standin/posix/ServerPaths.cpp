// SPDX-License-Identifier: MIT
#include "standin/ServerPaths.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "standin/posix/DescriptorPath.h"

namespace cad {

namespace {

// Absolute, without empty, "." or ".." components and without a trailing separator: what
// lexical normalisation would leave as it is.
bool IsNormalAbsolute(const std::string &path) {
    if (path.empty() || path.front() != '/')
        return false;
    // The root ends in a separator and is still normal, so it must pass before the check for a
    // trailing one.
    if (path.size() == 1)
        return true;
    if (path.back() == '/')
        return false;
    // Takes one component per round: in "/a/../b" the first is "a" at index 1, the next ".." at
    // index 3 with length 2, which makes the path not normal. Names such as ".a" or "..." pass.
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

} // namespace

char PathSeparator() {
    return '/';
}

std::string AbsolutePath(const std::string &path) {
    if (IsNormalAbsolute(path))
        return path;
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

std::string CanonicalPath(const std::string &path) {
    const std::string absolute = AbsolutePath(path);
    // O_PATH asks for no read permission on the file itself, so the look-up also works for files
    // this process may not read.
    const int fd = ::open(absolute.c_str(), O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        std::optional<std::string> resolved = PathOfDescriptor(fd);
        ::close(fd);
        if (resolved)
            return *resolved;
    }
    // Reached when the path cannot be opened or its descriptor gives no path. weakly_canonical
    // resolves the part that exists and appends the rest; if that fails too, the absolute path is
    // returned with its links unresolved.
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute : resolved.string();
}

} // namespace cad
