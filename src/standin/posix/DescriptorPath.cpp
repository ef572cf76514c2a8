// SPDX-License-Identifier: MIT
#include "standin/posix/DescriptorPath.h"

#include <unistd.h>

#include <climits>

namespace cad {

// Asks the kernel for the path behind an open descriptor by reading its link under /proc/self/fd.
std::optional<std::string> PathOfDescriptor(int descriptor) {
    if (descriptor < 0)
        return std::nullopt;
    char buffer[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(self.c_str(), buffer, sizeof buffer);
    // readlink cuts off without an error and adds no NUL, so a full buffer counts as cut off.
    // Targets such as "pipe:[123]" have no leading "/" and are no paths.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || buffer[0] != '/')
        return std::nullopt;
    std::string resolved(buffer, static_cast<std::size_t>(length));
    // Removed meanwhile: the kernel names it so.
    if (resolved.ends_with(" (deleted)"))
        return std::nullopt;
    return resolved;
}

} // namespace cad
