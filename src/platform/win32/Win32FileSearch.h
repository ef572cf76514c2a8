// SPDX-License-Identifier: MIT
#pragma once
// The file search over FindFirstFileW/FindNextFileW/FindClose: entries in the platform's
// order, "." and ".." included where the platform gives them (not at a drive's root); a link
// or junction to a folder counts as a folder (reparse points recognised by their attributes).
// A folder's identity is its volume serial number and file index (GetFileInformationByHandle
// on the folder opened through its links), for the walk's cycle guard.
#include "platform/FileSearch.h"

namespace platform {

class Win32FileSearch : public FileSearch {
  public:
    std::unique_ptr<FileListing> FindFirst(const std::string &folder) override;
    std::optional<FolderIdentity> IdentityOf(const std::string &folder) override;
};

} // namespace platform
