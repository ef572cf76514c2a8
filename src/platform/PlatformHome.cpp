// SPDX-License-Identifier: MIT
#include "platform/PlatformHome.h"

#include <filesystem>

namespace platform {

// Makes the logs folder with its parents, taking the path as UTF-8, and returns the path even on
// failure.
std::string LogFolderOf(const std::string &platformHome) {
    std::string folder = platformHome + "/logs";
    std::error_code ignored;
    std::filesystem::create_directories(std::u8string(folder.begin(), folder.end()), ignored);
    return folder;
}

} // namespace platform
