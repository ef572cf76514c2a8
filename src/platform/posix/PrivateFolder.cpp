// SPDX-License-Identifier: MIT
#include "platform/posix/PrivateFolder.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Error.h"
#include "platform/UniqueNames.h"

namespace platform {

namespace {

[[noreturn]] void RaiseCreating(int error, const std::string &path) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        Raise(ErrDiskFull, path);
    case ENOENT:
    case ENOTDIR:
        Raise(ErrPathNotFound, path);
    default:
        Raise(ErrPermissionDenied, path);
    }
}

bool SameFolder(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A folder that only this user can enter: what Create makes.
bool IsOwnPrivate(const struct stat &st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The names in the folder open at fd, "." and ".." left out.
std::vector<std::string> EntriesOf(int fd) {
    std::vector<std::string> names;
    const int listing = ::dup(fd);
    if (listing < 0)
        return names;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Removes a left-over folder of a killed writer, open at fd and named entry in the folder
// open at parentFd, with its files: only while its name still leads to it, and only when
// it holds nothing but files, as ours do.
void RemoveLeftOver(int parentFd, const char *entry, int fd) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || !IsOwnPrivate(opened) ||
        ::fstatat(parentFd, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFolder(opened, named))
        return;
    const std::vector<std::string> names = EntriesOf(fd);
    for (const std::string &name : names) {
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            return;
    }
    for (const std::string &name : names)
        ::unlinkat(fd, name.c_str(), 0);
    ::unlinkat(parentFd, entry, AT_REMOVEDIR);
}

} // namespace

std::unique_ptr<PosixPrivateFolder> PosixPrivateFolder::Create(const std::string &parent,
                                                               const std::string &name) {
    for (;;) {
        std::string path = (parent == "/" ? std::string("/") : parent + "/") +
                           UniqueNamePrefix(name) + std::string(kUniquePart);
        if (!::mkdtemp(path.data()))
            RaiseCreating(errno, parent + "/" + name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        // Someone may have put another folder in its place already: only ours is used.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !IsOwnPrivate(st)) {
            const int error = fd < 0 ? errno : EACCES;
            if (fd >= 0)
                ::close(fd);
            ::rmdir(path.c_str());
            RaiseCreating(error, parent + "/" + name);
        }
        // Locked for its whole life, which tells it from a killed writer's. Where folders
        // cannot be locked (a share) nobody can take the lock to remove it either.
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        // Removed as a left-over between its making and the lock: make another.
        struct stat atPath;
        if (locked == 0 && ::lstat(path.c_str(), &atPath) != 0 && errno == ENOENT) {
            ::close(fd);
            continue;
        }
        return std::unique_ptr<PosixPrivateFolder>(new PosixPrivateFolder(fd, std::move(path)));
    }
}

void PosixPrivateFolder::RemoveLeftOvers(const std::string &parent, const std::string &name) {
    DIR *dir = ::opendir(parent.c_str());
    if (!dir)
        return;
    const int parentFd = ::dirfd(dir);
    const std::string prefix = UniqueNamePrefix(name);
    while (const dirent *entry = ::readdir(dir)) {
        if (!IsUniqueName(entry->d_name, prefix, ""))
            continue;
        const int fd =
            ::openat(parentFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) // a live writer holds its folder's lock
            RemoveLeftOver(parentFd, entry->d_name, fd);
        ::close(fd);
    }
    ::closedir(dir);
}

PosixPrivateFolder::PosixPrivateFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    const std::string handle = "/proc/self/fd/" + std::to_string(fd_);
    struct stat viaHandle {};
    struct stat own {};
    if (::stat(handle.c_str(), &viaHandle) == 0 && ::fstat(fd_, &own) == 0 &&
        SameFolder(viaHandle, own))
        handlePath_ = handle;
}

PosixPrivateFolder::~PosixPrivateFolder() {
    // Entries are removed through the descriptor, so only files in our own folder go; the
    // lock goes last, with the descriptor.
    for (const std::string &entryName : EntriesOf(fd_))
        ::unlinkat(fd_, entryName.c_str(), 0);
    struct stat own {};
    struct stat atPath {};
    if (::fstat(fd_, &own) == 0 && ::lstat(path_.c_str(), &atPath) == 0 && SameFolder(own, atPath))
        ::rmdir(path_.c_str());
    ::close(fd_);
}

std::string PosixPrivateFolder::PathOf(const std::string &name) const {
    return (handlePath_.empty() ? path_ : handlePath_) + "/" + name;
}

} // namespace platform
