// SPDX-License-Identifier: MIT
#include <filesystem>

#include "platform/win32/Win32PrivateFolder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// The port's own private folder (an access list for this user alone, nothing inherited, a new
// name made as the folder is), in the user's temporary folder.
std::string MakePrivateTempFolder(std::unique_ptr<platform::PrivateFolder> &holder) {
    const std::u8string parent = fs::temp_directory_path().u8string();
    auto folder = platform::Win32PrivateFolder::Create(std::string(parent.begin(), parent.end()),
                                                       "pennaroc-test");
    // The folder's own path, without the name that is asked for inside it.
    const std::string inside = folder->PathOf("x");
    holder = std::move(folder);
    return inside.substr(0, inside.size() - 2);
}
