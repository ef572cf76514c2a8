// SPDX-License-Identifier: MIT
#include "platform/posix/SingleInstance.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/Error.h"

namespace platform {

std::string SingleInstance::LockPathIn(const std::string &platformHome) {
    return (std::filesystem::path(platformHome) / "pennaroc.lock").string();
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string &platformHome) {
    std::error_code error;
    std::filesystem::create_directories(platformHome, error);
    if (error) {
        Raise(ErrPathNotFound, platformHome);
    }
    // Never waits: a second start is told at once.
    auto lock = FileLock::Acquire(LockPathIn(platformHome), std::chrono::milliseconds(0));
    if (!lock) {
        return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(lock)));
}

} // namespace platform
