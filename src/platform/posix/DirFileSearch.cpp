// SPDX-License-Identifier: MIT
#include "platform/posix/DirFileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Takes ownership of an open directory stream, which its destructor closes. Copying is deleted
// because a second owner would close the same stream twice.
class DirListing : public FileListing {
  public:
    explicit DirListing(DIR *dir) : dir_(dir) {}
    ~DirListing() override { ::closedir(dir_); }
    DirListing(const DirListing &) = delete;
    DirListing &operator=(const DirListing &) = delete;

    bool Next(FoundEntry &entry) override {
        const dirent *found = ::readdir(dir_);
        if (!found)
            return false;
        entry.Name = found->d_name;
        entry.IsDirectory = IsFolder(*found);
        return true;
    }

  private:
    bool IsFolder(const dirent &found) const {
        if (found.d_type == DT_DIR)
            return true;
        // Only these two types need the extra stat call; for the others readdir's answer is final.
        if (found.d_type != DT_LNK && found.d_type != DT_UNKNOWN)
            return false;
        // A link (or a file system that does not tell the type): look through it.
        struct stat st;
        // Resolved against the open stream's descriptor, since d_name is a bare name and would
        // otherwise be looked up in the current folder.
        return ::fstatat(::dirfd(dir_), found.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }

    DIR *dir_;
};

} // namespace

std::unique_ptr<FileListing> DirFileSearch::FindFirst(const std::string &folder) {
    if (folder.empty())
        return nullptr;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return nullptr;
    // A folder without any read bit cannot be listed, for root as well.
    struct stat st;
    // Mode 0311, for example, shares no bit with 0444, so the folder is refused.
    if (::fstat(::dirfd(dir), &st) != 0 || (st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0) {
        ::closedir(dir);
        return nullptr;
    }
    // If the allocation throws, no DirListing owns dir yet, so it is closed here.
    try {
        return std::make_unique<DirListing>(dir);
    } catch (...) {
        ::closedir(dir);
        throw;
    }
}

std::optional<FolderIdentity> DirFileSearch::IdentityOf(const std::string &folder) {
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    // Inode numbers are unique only within one device, so both are needed.
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace platform
