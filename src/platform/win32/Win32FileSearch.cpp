// SPDX-License-Identifier: MIT
#include "platform/win32/Win32FileSearch.h"

#include "platform/Error.h"
#include "platform/PathParts.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

// Lists a folder through a Win32 find handle and identifies folders by volume and file index. The
// call that opens a search already yields an entry, so the listing keeps that one and gives it out
// before it asks for more. The listing owns the find handle until it is destroyed. Folders that
// cannot be opened come back as nullptr or nullopt, not as a failure.
FoundEntry EntryOf(const WIN32_FIND_DATAW &found) {
    return {Narrow(found.cFileName), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

class FindListing : public FileListing {
  public:
    FindListing(HANDLE search, const WIN32_FIND_DATAW &first)
        : search_(search), pending_(EntryOf(first)) {}
    ~FindListing() override { ::FindClose(search_); }
    // A copy would close the same search handle a second time.
    FindListing(const FindListing &) = delete;
    FindListing &operator=(const FindListing &) = delete;

    bool Next(FoundEntry &entry) override {
        if (pending_) {
            entry = std::move(*pending_);
            pending_.reset();
            return true;
        }
        WIN32_FIND_DATAW found;
        // The end of the folder and an error in mid-search both end the listing with false.
        if (!::FindNextFileW(search_, &found))
            return false;
        entry = EntryOf(found);
        return true;
    }

  private:
    HANDLE search_;
    std::optional<FoundEntry> pending_; // what FindFirstFileW found
};

} // namespace

std::unique_ptr<FileListing> Win32FileSearch::FindFirst(const std::string &folder) {
    // Win32 reads a name up to its first NUL, so "a\0b" would list "a".
    if (folder.empty() || folder.find('\0') != std::string::npos)
        return nullptr;
    std::wstring pattern;
    try {
        pattern = WidePath(JoinPath(folder, "*", '\\'));
    } catch (const Failure &) {
        return nullptr; // a name that no folder has
    }
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return nullptr;
    // Until a FindListing is fully built nothing owns the handle, so a throw while making one must
    // close it here.
    try {
        return std::make_unique<FindListing>(search, found);
    } catch (...) {
        ::FindClose(search);
        throw;
    }
}

std::optional<FolderIdentity> Win32FileSearch::IdentityOf(const std::string &folder) {
    if (folder.empty() || folder.find('\0') != std::string::npos)
        return std::nullopt;
    std::wstring wide;
    try {
        wide = WidePath(folder);
    } catch (const Failure &) {
        return std::nullopt;
    }
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so through links to what they lead to.
    Handle opened(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!opened.Valid() || !::GetFileInformationByHandle(opened.Get(), &info))
        return std::nullopt;
    // The index comes in two halves: high 1 and low 2 give 0x100000002. It tells folders apart
    // only together with the volume number.
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace platform
