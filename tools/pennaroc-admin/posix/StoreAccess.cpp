// SPDX-License-Identifier: MIT
#include "StoreAccess.h"

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Error.h"
#include "platform/PlatformHome.h"

namespace {

// The effective group is tested first because POSIX leaves open whether getgroups includes it.
bool InGroup(gid_t group) {
    if (group == ::getegid())
        return true;
    // A size of zero only asks for the number of groups. If either call fails, the answer is
    // false.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (gid_t member : groups)
            if (member == group)
                return true;
    return false;
}

// An owner without an account entry is shown by number.
std::string OwnerName(uid_t owner) {
    const passwd *entry = ::getpwuid(owner);
    return entry && entry->pw_name ? entry->pw_name : std::to_string(owner);
}

std::string GroupName(gid_t group) {
    const struct group *entry = ::getgrgid(group);
    return entry && entry->gr_name ? entry->gr_name : std::to_string(group);
}

// The change that lets this user write `path`, as a sentence; empty when it can.
std::string WhatToChange(const struct stat &info, const std::string &path) {
    const std::string login = platform::LoginName();
    // Only one class of mode bits counts: owner, else group, else others. With mode 0464 the owner
    // is refused although the group may write, so the tests must keep this order.
    if (info.st_uid == ::geteuid())
        return info.st_mode & S_IWUSR ? "" : "run chmod u+w '" + path + "'";
    const std::string group = GroupName(info.st_gid);
    if (InGroup(info.st_gid))
        return info.st_mode & S_IWGRP
                   ? ""
                   : "ask " + OwnerName(info.st_uid) + " to run chmod g+w '" + path + "'";
    if (info.st_mode & S_IWOTH)
        return "";
    // Proposes group access even here, so the file need not be opened to all users.
    return "ask " + OwnerName(info.st_uid) + " to run chmod g+w '" + path + "' and to put " +
           login + " in group " + group;
}

// Returns quietly when the path is writable. Otherwise `what` opens the message and `why` follows
// the mode.
void Check(const std::string &path, const char *what, const char *why) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        platform::Raise(platform::ErrPathNotFound, path);
    const std::string change = WhatToChange(info, path);
    if (change.empty())
        return;
    char mode[8];
    // The mask drops the file type: 0100644 prints as "0644".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    throw platform::Failure(platform::ErrPermissionDenied,
                            std::string(what) + " cannot be written by " + platform::LoginName() +
                                ": " + path + " (owner " + OwnerName(info.st_uid) + ", group " +
                                GroupName(info.st_gid) + ", mode " + mode + ")" + why +
                                "; to share it, " + change + ".");
}

// Expects an absolute path: "/srv/store" gives "/srv" and "/store" gives "/".
std::string FolderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

} // namespace

void CheckStoreWritable(const std::string &store) {
    Check(store, "Reservation store", "");
    Check(FolderOf(store), "Folder of the reservation store",
          ", and every change writes the store's journal there");
}

// A best effort: if the folder is not group-writable or a stat fails, nothing changes, and a
// failed chmod is not reported. Bits are only added, so 0600 becomes 0660.
void ShareWithFolderGroup(const std::string &store) {
    struct stat folder {};
    struct stat file {};
    if (::stat(FolderOf(store).c_str(), &folder) == 0 && (folder.st_mode & S_IWGRP) != 0 &&
        ::stat(store.c_str(), &file) == 0)
        ::chmod(store.c_str(), (file.st_mode & 07777) | S_IRGRP | S_IWGRP);
}
