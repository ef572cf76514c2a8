// SPDX-License-Identifier: MIT
#include "standin/VisitedFolder.h"

#include <utility>

#include "platform/Error.h"
#include "platform/PathParts.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"
#include "standin/ServerPaths.h"

namespace cad {

// Keeps a folder by its path alone, with the canonical path found at construction; no handle is
// held, so Close has nothing to release. IsLink and NameOnDisk join the folder and the name and
// ask the file system anew on each call. A name that WidePath rejects is treated like one that is
// not found: it is no link, and its name comes back as given.
VisitedFolder::VisitedFolder(std::string folder)
    : folder_(std::move(folder)), canonical_(CanonicalPath(folder_)) {}

void VisitedFolder::Close() {}

bool VisitedFolder::IsLink(const std::string &name) const {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    try {
        attributes = ::GetFileAttributesW(
            platform::WidePath(platform::JoinPath(folder_, name, '\\')).c_str());
    } catch (const platform::Failure &) { // a name no file can have
    }
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the reparse test, so it is ruled out
    // first. Junctions carry the reparse attribute too and count as links.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string VisitedFolder::NameOnDisk(const std::string &name) const {
    WIN32_FIND_DATAW found{};
    HANDLE search = INVALID_HANDLE_VALUE;
    try {
        search = ::FindFirstFileW(
            platform::WidePath(platform::JoinPath(folder_, name, '\\')).c_str(), &found);
    } catch (const platform::Failure &) { // a name no file can have
    }
    if (search == INVALID_HANDLE_VALUE)
        return name;
    ::FindClose(search);
    // The search normally ignores case but reports the stored name: asking for "README.TXT" gives
    // "ReadMe.txt" if that is how it was created.
    return platform::Narrow(found.cFileName);
}

} // namespace cad
