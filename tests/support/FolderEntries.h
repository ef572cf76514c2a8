// SPDX-License-Identifier: MIT
#pragma once
// The names in a folder, to see that nothing was left behind (temporaries included).
#include <filesystem>
#include <set>
#include <string>

inline std::set<std::string> FolderEntries(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
