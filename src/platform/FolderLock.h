// SPDX-License-Identifier: MIT
#pragma once
// An exclusive lock on a folder itself (flock on its inode on Linux, a named mutex of its
// volume and file index on Windows), for work on files in a folder that
// belongs to the user, where a lock file would be left behind among the user's files. The
// lock is on the folder's own inode, so lock files kept inside the folder do not meet it.
//
// The thread that holds a folder's lock may take it again (a reservation run holds its
// folders while the private-profile layer edits a file in one of them); the lock goes when
// the last of its holders is destroyed. Any other thread or process waits.
#include <chrono>
#include <memory>
#include <string>

namespace platform {

class FolderLock {
  public:
    // Waits up to timeout (0 tries once, negative waits for ever); nullptr when it passes.
    // Throws Failure 76 when the folder cannot be opened.
    static std::unique_ptr<FolderLock> Acquire(const std::string &folder,
                                               std::chrono::milliseconds timeout);

    // On Linux the last holder closes without unlocking: a forked child's copy must not
    // release the parent's lock. On Windows the thread that took it must release it.
    virtual ~FolderLock() = default;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

  protected:
    FolderLock() = default;
};

} // namespace platform
