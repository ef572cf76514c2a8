// SPDX-License-Identifier: MIT
#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// A name nobody holds yet, made as the folder is created (as mkdtemp does), then private as
// mkdtemp makes it: the shared temporary folder is open to every user.
std::string MakePrivateTempFolder(std::unique_ptr<platform::PrivateFolder> &) {
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path parent = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = parent / ("pennaroc-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
            return candidate.string();
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

bool OnlyThisUserCanEnter(const std::string &path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::is_directory(status) && status.permissions() == fs::perms::owner_all;
}
