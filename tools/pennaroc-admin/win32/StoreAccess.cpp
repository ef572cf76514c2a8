// SPDX-License-Identifier: MIT
#include "StoreAccess.h"

#include "platform/Error.h"
#include "platform/PathParts.h"
#include "platform/PlatformHome.h"
#include "platform/win32/Win32Files.h"

namespace {

// The change that lets this user write path, as a sentence; empty when it can. The
// read-only attribute first, then the rights the folder or file grants (a folder must let
// the user add files: the journal of every change).
std::string WhatToChange(const std::string &path, DWORD attributes) {
    const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (!folder && (attributes & FILE_ATTRIBUTE_READONLY))
        return "run attrib -r \"" + path + "\"";
    const platform::Handle opened(::CreateFileW(
        platform::WidePath(path).c_str(), folder ? FILE_ADD_FILE : GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
    if (opened.Valid() || ::GetLastError() != ERROR_ACCESS_DENIED)
        return "";
    return "ask its owner to grant " + platform::LoginName() + " the right to " +
           (folder ? "make files in it" : "change it");
}

void Check(const std::string &path, const char *what, const char *why) {
    const DWORD attributes = ::GetFileAttributesW(platform::WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        platform::Raise(platform::ErrPathNotFound, path);
    const std::string change = WhatToChange(path, attributes);
    if (change.empty())
        return;
    throw platform::Failure(platform::ErrPermissionDenied,
                            std::string(what) + " cannot be written by " + platform::LoginName() +
                                ": " + path + why + "; to share it, " + change + ".");
}

} // namespace

void CheckStoreWritable(const std::string &store) {
    Check(store, "Reservation store", "");
    Check(platform::ParentFolderOf(store, platform::Win32RootLength(store)),
          "Folder of the reservation store", ", and every change writes the store's journal there");
}

void ShareWithFolderGroup(const std::string &) {
    // A file made in a folder takes the folder's inherited rights: a store made in the team's
    // folder is the team's already.
}
