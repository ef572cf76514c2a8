// SPDX-License-Identifier: MIT
#include "documents/FolderQueue.h"

#include <functional>

// Hands folders out in order while a set remembers their identities, even after they are popped,
// until Clear. Inode and device are hashed together because inode numbers repeat across devices.
std::size_t FolderQueue::IdentityHash::operator()(const platform::FolderIdentity &identity) const {
    return std::hash<std::uint64_t>{}(identity.Inode * 0x9e3779b97f4a7c15ULL ^ identity.Device);
}

bool FolderQueue::Push(const std::string &folder,
                       const std::optional<platform::FolderIdentity> &identity) {
    // insert yields false for an identity already in the set.
    if (identity && !queued_.insert(*identity).second)
        return false;
    folders_.push_back(folder);
    return true;
}

void FolderQueue::Clear() {
    folders_.clear();
    queued_.clear();
}
