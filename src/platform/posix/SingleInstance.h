// SPDX-License-Identifier: MIT
#pragma once
// One running program per platform home: two instances would each save the values the other
// had switched and restore the wrong ones at exit.
#include <memory>
#include <string>

#include "platform/posix/FileLock.h"

namespace platform {

class SingleInstance {
  public:
    // Takes the platform home's instance lock for as long as the object lives, creating the
    // folder when missing. nullptr when another program holds it.
    static std::unique_ptr<SingleInstance> Acquire(const std::string &platformHome);

    // The lock file of a platform home.
    static std::string LockPathIn(const std::string &platformHome);

  private:
    explicit SingleInstance(std::unique_ptr<FileLock> lock) : lock_(std::move(lock)) {}

    std::unique_ptr<FileLock> lock_;
};

} // namespace platform
