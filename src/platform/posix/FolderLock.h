// SPDX-License-Identifier: MIT
#pragma once
// An exclusive advisory lock (flock) on a folder itself, for work on files in a folder that
// belongs to the user, where a lock file would be left behind among the user's files. The
// lock is on the folder's own inode, so lock files kept inside the folder do not meet it.
//
// The thread that holds a folder's lock may take it again (a reservation run holds its
// folders while the private-profile layer edits a file in one of them); the lock goes when
// the last of its holders is destroyed. Any other thread or process waits.
#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>

namespace platform {

class FolderLock {
  public:
    // Waits up to timeout (0 tries once, negative waits for ever); nullptr when it passes.
    // Throws Failure 76 when the folder cannot be opened.
    static std::unique_ptr<FolderLock> Acquire(const std::string &folder,
                                               std::chrono::milliseconds timeout);

    // The last holder closes without unlocking: a forked child's copy must not release the
    // parent's lock.
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

  private:
    FolderLock(dev_t device, ino_t inode) : device_(device), inode_(inode) {}

    dev_t device_;
    ino_t inode_;
    bool holds_ = false; // one of the holders, once the lock is taken
};

} // namespace platform
