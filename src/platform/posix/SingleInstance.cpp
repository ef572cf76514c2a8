// SPDX-License-Identifier: MIT
#include "platform/SingleInstance.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/Error.h"
#include "platform/FileLock.h"

namespace platform {

namespace {
// Holds a platform home for one program by wrapping a file lock in an object whose lifetime is
// that of the lock.
class LockFileInstance final : public SingleInstance {
  public:
    explicit LockFileInstance(std::unique_ptr<FileLock> lock) : lock_(std::move(lock)) {}

  private:
    std::unique_ptr<FileLock> lock_;
};
} // namespace

std::string SingleInstance::LockPathIn(const std::string &platformHome) {
    return (std::filesystem::path(platformHome) / "pennaroc.lock").string();
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string &platformHome) {
    std::error_code error;
    // The folder must exist before the lock file can be made in it; one that is already there is
    // no error.
    std::filesystem::create_directories(platformHome, error);
    if (error) {
        Raise(ErrPathNotFound, platformHome);
    }
    // Never waits: a second start is told at once.
    auto lock = FileLock::Acquire(LockPathIn(platformHome), std::chrono::milliseconds(0));
    // A lock held elsewhere is an expected outcome, told by nullptr, while a folder failure is
    // raised.
    if (!lock) {
        return nullptr;
    }
    return std::make_unique<LockFileInstance>(std::move(lock));
}

} // namespace platform
