// SPDX-License-Identifier: MIT
#pragma once
// One folder's entries, as FindFirstFile/FindNextFile/FindClose give them ("." and ".."
// included); the listing is closed when the FileListing is destroyed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct FoundEntry {
    std::string Name;
    bool IsDirectory = false; // a link to a folder counts as a folder
};

struct FolderIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FolderIdentity &) const = default;
};

class FileListing {
  public:
    virtual ~FileListing() = default;
    // The next entry; false when there is none.
    virtual bool Next(FoundEntry &entry) = 0;
};

class FileSearch {
  public:
    virtual ~FileSearch() = default;
    // Starts the listing of folder (with or without a trailing separator); nullptr when it
    // cannot be started (missing folder, no access).
    virtual std::unique_ptr<FileListing> FindFirst(const std::string &folder) = 0;
    // Device and inode of the folder a path leads to (links followed); nullopt when none.
    virtual std::optional<FolderIdentity> IdentityOf(const std::string &folder) = 0;
};

} // namespace platform
