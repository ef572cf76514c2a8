// SPDX-License-Identifier: MIT
#pragma once
// The Linux stand-in of the file search (FindFirstFile/FindNextFile/FindClose), over
// opendir/readdir: entries in readdir order, "." and ".." included; a link to a folder
// counts as a folder (as a junction does), a dangling link as a file. The listing is closed
// when its FileListing is destroyed. A folder that cannot be opened, or that has no read bit
// at all (checked here, so that it holds for root too), gives no listing.
#include "platform/FileSearch.h"

namespace platform {

class DirFileSearch : public FileSearch {
  public:
    std::unique_ptr<FileListing> FindFirst(const std::string &folder) override;
    std::optional<FolderIdentity> IdentityOf(const std::string &folder) override;
};

} // namespace platform
