// SPDX-License-Identifier: MIT
#include "platform/posix/LocalFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Error.h"
#include "platform/PathParts.h"
#include "platform/UniqueNames.h"
#include "platform/posix/PrivateFolder.h"

namespace platform {

namespace {

// The root of a path for the path-splitting functions: its first separator.
std::size_t RootLength(const std::string &path) {
    return !path.empty() && IsPathSeparator(path.front()) ? 1 : 0;
}

// The folder of a path for the operations on files ("/" only; "." for a bare name).
std::string RealFolderOf(const std::string &path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    if (slash == std::string::npos)
        return ".";
    std::size_t folderEnd = slash;
    while (folderEnd > 0 && path[folderEnd - 1] == '/')
        --folderEnd;
    if (folderEnd == 0)
        return "/";
    return path.substr(0, folderEnd);
}

std::string RealNameOf(const std::string &path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, end - start);
}

bool NoWriteBit(mode_t mode) {
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}
bool NoReadBit(mode_t mode) {
    return (mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0;
}

bool IsFolder(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 53 when the folder of path exists (the file is what is missing), else 76.
[[noreturn]] void RaiseMissing(const std::string &path) {
    Raise(IsFolder(RealFolderOf(path)) ? ErrFileNotFound : ErrPathNotFound, path);
}

[[noreturn]] void RaiseErrno(int error, const std::string &path) {
    switch (error) {
    case ENOENT:
        RaiseMissing(path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        Raise(ErrPathNotFound, path);
    case EEXIST:
        Raise(ErrFileAlreadyExists, path);
    case ENOSPC:
    case EDQUOT:
        Raise(ErrDiskFull, path);
    default: // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY, EIO, ...
        Raise(ErrPermissionDenied, path);
    }
}

// A folder in which files may be created, renamed or deleted; 76 missing, 70 protected.
// forPath names the file the caller acts on, for the failure's text.
void CheckFolderWritable(const std::string &folder, const std::string &forPath) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        Raise(ErrPathNotFound, forPath);
    if (NoWriteBit(st.st_mode))
        Raise(ErrPermissionDenied, forPath);
}

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    // Closes and returns errno on failure, 0 otherwise.
    int Close() {
        int error = 0;
        if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR)
            error = errno;
        fd_ = -1;
        return error;
    }

  private:
    int fd_;
};

int OpenRetrying(const std::string &path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Whole-file reads are of small files (documents, project files, settings, the hive, the
// journal): anything larger is refused before it can fill the memory.
constexpr off_t kReadLimit = off_t(64) << 20;

[[noreturn]] void RaiseTooLarge(const std::string &path) {
    throw Failure(ErrPathFileAccess,
                  StandardErrorText(ErrPathFileAccess) + ": larger than 64 MB: " + path);
}

// A path with a NUL would be cut by the system and name another file.
void CheckNoNul(const std::string &path) {
    const auto nul = path.find('\0');
    if (nul != std::string::npos)
        throw Failure(ErrPathFileAccess, StandardErrorText(ErrPathFileAccess) +
                                             ": a NUL character in the path: " +
                                             path.substr(0, nul) + "\\0" + path.substr(nul + 1));
}

// Opens path for reading when it is a regular file that may be read; st describes what was
// opened. The open never blocks (a FIFO without a writer, a device), and the type is checked
// on the descriptor, so that a FIFO, a device or a folder is never read, not even one swapped
// in after a check.
int OpenRegularFile(const std::string &path, struct stat &st) {
    CheckNoNul(path);
    Descriptor in(OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!in.Valid())
        RaiseErrno(errno, path);
    if (::fstat(in.Get(), &st) != 0)
        RaiseErrno(errno, path);
    if (!S_ISREG(st.st_mode))
        throw Failure(ErrPathFileAccess,
                      StandardErrorText(ErrPathFileAccess) + ": not a regular file: " + path);
    if (NoReadBit(st.st_mode))
        Raise(ErrPermissionDenied, path);
    return in.Release();
}

void WriteAll(int fd, const char *data, std::size_t size, const std::string &path) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            RaiseErrno(errno, path);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void CopyAll(int from, int to, const std::string &source, const std::string &target) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            RaiseErrno(errno, source);
        }
        if (got == 0)
            return;
        WriteAll(to, buffer, static_cast<std::size_t>(got), target);
    }
}

void SyncFolder(const std::string &folder) {
    const int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What a replace of target finds in its place: the mode the new file keeps. Fails with 70
// for a read-only file or a folder in the way. A link is replaced itself, so its target's
// rights do not count.
mode_t CheckReplaceable(const std::string &target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return 0644;
        if (S_ISDIR(st.st_mode) || NoWriteBit(st.st_mode))
            Raise(ErrPermissionDenied, target);
        return st.st_mode & 0777;
    }
    if (errno != ENOENT)
        RaiseErrno(errno, target);
    return 0644;
}

// ".<name>.XXXXXX.tmp": never ending in a document extension, so a folder walk passes it over.
constexpr std::string_view TemporarySuffix = ".tmp";

// A new empty file (mode 0600) in folder named ".<name>.XXXXXX.tmp", locked by its writer
// for as long as it is open: that lock tells a live write's temporary from one left by a
// killed write. Returns its path and descriptor.
std::pair<std::string, int> MakeTemporary(const std::string &folder, const std::string &name,
                                          const std::string &forPath) {
    const std::string start = (folder == "/" ? std::string("/") : folder + "/");
    for (;;) {
        std::string pattern = start + UniqueNamePrefix(name);
        pattern.append(kUniquePart).append(TemporarySuffix);
        int fd;
        do {
            fd = ::mkostemps(pattern.data(), TemporarySuffix.size(), O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            RaiseErrno(errno, forPath);
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat st;
        // Removed as stale between its creation and the lock: make another.
        if (locked == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return {pattern, fd};
    }
}

// Removes the temporaries of earlier writes of name in folder whose writers are gone (killed
// before they could rename or remove them). One whose lock is held is a live write's.
void RemoveStaleTemporaries(const std::string &folder, const std::string &name) {
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const std::string prefix = UniqueNamePrefix(name);
    while (const dirent *entry = ::readdir(dir)) {
        if (!IsUniqueName(entry->d_name, prefix, TemporarySuffix))
            continue;
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // The name is unlinked only while it still names the file whose lock was taken.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

enum class Placing {
    Replace,   // over whatever file has the name
    CreateNew, // only where no file has the name, also none made meanwhile: 58 otherwise
};

// Puts the finished temporary at target as placing says.
void Place(const std::string &temporary, const std::string &target, Placing placing) {
    if (placing == Placing::Replace) {
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            RaiseErrno(errno, target);
        return;
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        RaiseErrno(errno, target);
    // A file system without that rename (a network share): a link is made only where no
    // file is.
    if (::link(temporary.c_str(), target.c_str()) != 0)
        RaiseErrno(errno, target);
    ::unlink(temporary.c_str());
}

// Writes a new file beside target with fill, gives it mode, then places it: either the new
// content is in place or the old one is untouched.
void WriteBeside(const std::string &target, const std::function<void(int)> &fill, mode_t mode,
                 Placing placing) {
    const std::string folder = RealFolderOf(target);
    CheckFolderWritable(folder, target);
    const std::string name = RealNameOf(target);
    RemoveStaleTemporaries(folder, name);
    auto [temporary, fd] = MakeTemporary(folder, name, target);
    Descriptor out(fd);
    try {
        fill(out.Get());
        if (::fchmod(out.Get(), mode) != 0)
            RaiseErrno(errno, target);
        if (::fsync(out.Get()) != 0)
            RaiseErrno(errno, target);
        // Placed while still open, so that its lock is held until it is no temporary.
        Place(temporary, target, placing);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    out.Close(); // fsync has reported any write error
    SyncFolder(folder);
}

void AtomicReplace(const std::string &target, const std::function<void(int)> &fill) {
    WriteBeside(target, fill, CheckReplaceable(target), Placing::Replace);
}

} // namespace

std::string LocalFileSystem::GetParentFolderName(const std::string &path) {
    return ParentFolderOf(path, RootLength(path));
}

std::string LocalFileSystem::GetFileName(const std::string &path) {
    return LastComponentOf(path, RootLength(path));
}

std::string LocalFileSystem::GetDriveName(const std::string &path) {
    return RootLength(path) > 0 ? "/" : "";
}

std::string LocalFileSystem::BuildPath(const std::string &folder, const std::string &name) {
    return JoinPath(folder, name, '/');
}

bool LocalFileSystem::FileExists(const std::string &path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool LocalFileSystem::FolderExists(const std::string &path) {
    return !path.empty() && IsFolder(path);
}

std::string LocalFileSystem::ReadFile(const std::string &path) {
    struct stat st;
    Descriptor in(OpenRegularFile(path, st));
    if (st.st_size > kReadLimit)
        RaiseTooLarge(path);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            RaiseErrno(errno, path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > static_cast<std::size_t>(kReadLimit)) // it grew while being read
            RaiseTooLarge(path);
    }
    return bytes;
}

void LocalFileSystem::WriteFile(const std::string &path, const std::string &bytes) {
    AtomicReplace(path, [&](int fd) { WriteAll(fd, bytes.data(), bytes.size(), path); });
}

namespace {

void Append(const std::string &path, const std::string &bytes, bool durable) {
    // Only a regular file of its own is appended to: never the file a link leads to, never a
    // FIFO or device, which could block or swallow the lines.
    struct stat st;
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    if (existed) {
        if (!S_ISREG(st.st_mode) || NoWriteBit(st.st_mode))
            Raise(ErrPermissionDenied, path);
    } else {
        if (errno != ENOENT)
            RaiseErrno(errno, path);
        CheckFolderWritable(RealFolderOf(path), path);
    }
    Descriptor out(
        OpenRetrying(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0644));
    if (!out.Valid())
        RaiseErrno(errno == ELOOP || errno == ENXIO ? EACCES : errno, path);
    if (::fstat(out.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        Raise(ErrPermissionDenied, path);
    if (!existed)
        ::fchmod(out.Get(), 0644);
    if (durable) {
        try {
            WriteAll(out.Get(), bytes.data(), bytes.size(), path);
            if (::fdatasync(out.Get()) != 0)
                RaiseErrno(errno, path);
        } catch (...) {
            // What a failed write left would be taken for the start of the next append.
            static_cast<void>(::ftruncate(out.Get(), st.st_size));
            throw;
        }
    } else {
        WriteAll(out.Get(), bytes.data(), bytes.size(), path);
    }
    if (const int error = out.Close())
        RaiseErrno(error, path);
    if (durable && !existed)
        SyncFolder(RealFolderOf(path));
}

} // namespace

void LocalFileSystem::AppendFile(const std::string &path, const std::string &bytes) {
    Append(path, bytes, false);
}

void LocalFileSystem::AppendFileDurably(const std::string &path, const std::string &bytes) {
    Append(path, bytes, true);
}

void LocalFileSystem::CopyFile(const std::string &source, const std::string &target,
                               bool overwrite) {
    struct stat st;
    Descriptor in(OpenRegularFile(source, st));
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            Raise(ErrPermissionDenied, target);
        if (!overwrite)
            Raise(ErrFileAlreadyExists, target);
    }
    // The copy is readable by whom the original is, and stays writable by its owner so that
    // it can be edited and deleted.
    const mode_t mode = (st.st_mode & 0777) | S_IWUSR;
    const auto fill = [&](int fd) { CopyAll(in.Get(), fd, source, target); };
    if (overwrite) {
        CheckReplaceable(target);
        WriteBeside(target, fill, mode, Placing::Replace);
    } else {
        WriteBeside(target, fill, mode, Placing::CreateNew);
    }
}

void LocalFileSystem::DeleteFile(const std::string &path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        RaiseErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        Raise(ErrFileNotFound, path);
    if (!S_ISLNK(st.st_mode) && NoWriteBit(st.st_mode))
        Raise(ErrPermissionDenied, path);
    CheckFolderWritable(RealFolderOf(path), path);
    if (::unlink(path.c_str()) != 0)
        RaiseErrno(errno, path);
}

void LocalFileSystem::CreateFolder(const std::string &path) {
    struct stat st;
    if (!path.empty() && ::lstat(path.c_str(), &st) == 0)
        Raise(ErrFileAlreadyExists, path);
    CheckFolderWritable(RealFolderOf(path), path);
    if (::mkdir(path.c_str(), 0755) != 0)
        RaiseErrno(errno, path);
}

std::unique_ptr<PrivateFolder>
LocalFileSystem::CreatePrivateFolderBeside(const std::string &target) {
    const std::string folder = RealFolderOf(target);
    CheckFolderWritable(folder, target);
    const std::string name = RealNameOf(target);
    PosixPrivateFolder::RemoveLeftOvers(folder, name);
    return PosixPrivateFolder::Create(folder, name);
}

void LocalFileSystem::ReplaceWith(const std::string &temporary, const std::string &target) {
    struct stat st;
    if (::lstat(temporary.c_str(), &st) != 0)
        RaiseErrno(errno, temporary);
    if (!S_ISREG(st.st_mode))
        Raise(ErrPermissionDenied, temporary);
    const mode_t mode = CheckReplaceable(target);
    const std::string folder = RealFolderOf(target);
    CheckFolderWritable(folder, target);
    CheckFolderWritable(RealFolderOf(temporary), temporary);

    Descriptor in(OpenRetrying(temporary, O_RDONLY));
    if (!in.Valid())
        RaiseErrno(errno, temporary);
    if (::fchmod(in.Get(), mode) != 0 || ::fsync(in.Get()) != 0)
        RaiseErrno(errno, temporary);
    if (::rename(temporary.c_str(), target.c_str()) == 0) {
        SyncFolder(folder);
        return;
    }
    if (errno != EXDEV)
        RaiseErrno(errno, target);
    // Another file system: copy beside the target, then remove the temporary.
    AtomicReplace(target, [&](int fd) { CopyAll(in.Get(), fd, temporary, target); });
    in.Close();
    ::unlink(temporary.c_str());
}

std::string LocalFileSystem::CurrentFolder() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.data())); // the path ends at its NUL
            return buffer;
        }
        if (errno != ERANGE)
            Raise(ErrPathNotFound);
        buffer.resize(buffer.size() * 2);
    }
}

void LocalFileSystem::ChangeFolder(const std::string &path) {
    if (path.empty())
        Raise(ErrPathNotFound, path);
    if (::chdir(path.c_str()) != 0) {
        if (errno == EACCES || errno == EPERM)
            Raise(ErrPermissionDenied, path);
        Raise(ErrPathNotFound, path);
    }
}

void LocalFileSystem::ChangeDrive(const std::string &drive) {
    if (drive.empty() || drive == "/")
        return;
    Raise(ErrDeviceUnavailable, drive);
}

} // namespace platform
