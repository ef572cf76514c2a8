// SPDX-License-Identifier: MIT
#include "standin/VisitedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "standin/ServerPaths.h"
#include "standin/posix/DescriptorPath.h"

namespace cad {

// Holds a folder open as an O_PATH descriptor, so that its entries can be checked without walking
// the whole path again. IsLink works relative to the descriptor while it is open, and by the
// folder's path after Close or when opening failed.
VisitedFolder::VisitedFolder(std::string folder)
    : folder_(std::move(folder)),
      handle_(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    // A failed open leaves handle_ at -1, for which PathOfDescriptor gives nullopt, and
    // CanonicalPath takes over.
    std::optional<std::string> resolved = PathOfDescriptor(static_cast<int>(handle_));
    canonical_ = resolved ? std::move(*resolved) : CanonicalPath(folder_);
}

void VisitedFolder::Close() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    // Lets Close be called again without closing a descriptor number that has since been reused.
    handle_ = -1;
}

bool VisitedFolder::IsLink(const std::string &name) const {
    struct stat st {};
    const int found =
        handle_ >= 0 ? ::fstatat(static_cast<int>(handle_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW)
                     : ::lstat((folder_ + '/' + name).c_str(), &st);
    return found == 0 && S_ISLNK(st.st_mode);
}

std::string VisitedFolder::NameOnDisk(const std::string &name) const {
    return name;
}

} // namespace cad
