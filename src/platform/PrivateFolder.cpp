/*
 * Makes a temporary folder that only the current user can enter and holds it open by descriptor.
 * Create makes the folder and checks what it opened, and the constructor picks a path through the
 * descriptor where that works, so that entries built by PathOf still reach this folder if its own
 * path is renamed. The destructor deletes the files and then the folder.
 */
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Error.h"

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

} // namespace

std::unique_ptr<PosixPrivateFolder> PosixPrivateFolder::Create(const std::string &parent,
                                                               const std::string &name) {
    // Cutting the name to 200 bytes keeps the component within the usual limit of 255: the dot,
    // the name and ".XXXXXX" make at most 208.
    std::string path =
        (parent == "/" ? std::string("/") : parent + "/") + "." + name.substr(0, 200) + ".XXXXXX";
    if (!::mkdtemp(path.data()))
        RaiseCreating(errno, parent + "/" + name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    // Someone may have put another folder in its place already: only ours is used.
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        // errno is taken before close and rmdir can change it; a folder that opened but failed the
        // checks is reported as permission denied.
        const int error = fd < 0 ? errno : EACCES;
        if (fd >= 0)
            ::close(fd);
        ::rmdir(path.c_str());
        RaiseCreating(error, parent + "/" + name);
    }
    return std::unique_ptr<PosixPrivateFolder>(new PosixPrivateFolder(fd, std::move(path)));
}

PosixPrivateFolder::PosixPrivateFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    const std::string handle = "/proc/self/fd/" + std::to_string(fd_);
    struct stat viaHandle, own;
    if (::stat(handle.c_str(), &viaHandle) == 0 && ::fstat(fd_, &own) == 0 &&
        SameFolder(viaHandle, own))
        handlePath_ = handle;
}

PosixPrivateFolder::~PosixPrivateFolder() {
    // Entries are removed through the descriptor, so only files in our own folder go.
    std::vector<std::string> names;
    // closedir also closes the descriptor it works on, so the listing uses a duplicate and fd_
    // stays open for unlinkat.
    if (const int listing = ::dup(fd_); listing >= 0) {
        if (DIR *dir = ::fdopendir(listing)) {
            while (const dirent *entry = ::readdir(dir)) {
                const std::string_view entryName = entry->d_name;
                if (entryName != "." && entryName != "..")
                    names.emplace_back(entryName);
            }
            ::closedir(dir);
        } else {
            ::close(listing);
        }
    }
    // With flags 0 unlinkat removes no subfolder, so one left inside makes the rmdir below fail.
    for (const std::string &entryName : names)
        ::unlinkat(fd_, entryName.c_str(), 0);
    struct stat own, atPath;
    if (::fstat(fd_, &own) == 0 && ::lstat(path_.c_str(), &atPath) == 0 && SameFolder(own, atPath))
        ::rmdir(path_.c_str());
    ::close(fd_);
}

std::string PosixPrivateFolder::PathOf(const std::string &name) const {
    return (handlePath_.empty() ? path_ : handlePath_) + "/" + name;
}

} // namespace platform
