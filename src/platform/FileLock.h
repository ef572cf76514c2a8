// SPDX-License-Identifier: MIT
#pragma once
// An exclusive lock on a lock file (flock on Linux, LockFileEx on Windows), for state that two
// processes (or two objects in one process) must not change at the same time: the registry hive,
// the INI stand-in, the server store, the reservation runs.
//
// Each Acquire opens its own descriptor (handle), so two Acquire calls on one path exclude
// each other whether they come from one process, two threads or two processes. The lock
// belongs to the process that took it and is released when the FileLock is destroyed. A
// child process does not hold its parent's locks: on Linux, right after fork the child closes
// its inherited copies of the descriptors (without unlocking, so the parent keeps its lock)
// and its copies of the FileLock objects become inert, and the descriptors are closed on exec
// as well; on Windows the handles are not inherited.
#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace platform {

class FileLock {
  public:
    // Takes the lock on lockPath, creating the file when missing (its folder must exist) with
    // the owner's rights only. Waits up to timeout: 0 tries once, a negative timeout waits
    // for ever. Returns nullptr when the timeout passes. Throws Failure 70 when the lock file
    // cannot be opened for writing or created, or is a link or not a regular file.
    static std::unique_ptr<FileLock> Acquire(const std::string &lockPath,
                                             std::chrono::milliseconds timeout);

    virtual ~FileLock() = default;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    const std::string &Path() const { return path_; }
    // False in a forked child's copy of a lock its parent took.
    virtual bool Held() const = 0;

  protected:
    explicit FileLock(std::string path) : path_(std::move(path)) {}

  private:
    std::string path_;
};

} // namespace platform
