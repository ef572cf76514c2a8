#pragma once
// An exclusive advisory lock (flock) on a folder itself, for edits of a file in a folder that
// belongs to the user, where a lock file would be left behind among the user's files. The
// lock is on the folder's own inode, so lock files kept inside the folder do not meet it.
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

    // Closes without unlocking: a forked child's copy must not release the parent's lock.
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

  private:
    explicit FolderLock(int fd) : fd_(fd) {}

    int fd_;
};

} // namespace platform
