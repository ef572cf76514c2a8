// SPDX-License-Identifier: MIT
#include "platform/AppendOnlyFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Error.h"

namespace platform {

namespace {

// Takes the error as an argument, so a caller can save errno before another call overwrites it.
// Codes not listed here become permission denied.
[[noreturn]] void RaiseFor(int error, const std::string &path) {
    if (error == ENOSPC || error == EDQUOT)
        Raise(ErrDiskFull, path);
    if (error == ENOENT || error == ENOTDIR)
        Raise(ErrPathNotFound, path);
    Raise(ErrPermissionDenied, path);
}

// Owns one descriptor and closes it on every way out, exceptions included. A negative value may be
// held, so a failed open can be stored first and tested afterwards. Copying is barred because two
// owners would close the same number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

int Open(const std::string &path, int flags, mode_t mode = 0) {
    int fd;
    do {
        // Never through a link; a FIFO must not block the open.
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// "log.txt" gives ".", "/log.txt" gives "/" and "/var/log.txt" gives "/var".
std::string FolderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The open file, made when missing; whether this call made it.
int OpenForAppend(const std::string &path, bool &made) {
    made = false;
    // Another process may create the file between the two opens. The exclusive create then fails
    // with EEXIST and the loop goes back to opening the existing file.
    for (;;) {
        // Read as well, for the look at the last byte.
        int fd = Open(path, O_RDWR | O_APPEND);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        struct stat folder {};
        if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            Raise(ErrPathNotFound, path);
        // Looks at the mode bits, not at what this process may do, so a folder without any write
        // bit is refused even to root.
        if ((folder.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            Raise(ErrPermissionDenied, path);
        // The file follows its folder: a 0775 folder gives 0664, a 0755 folder 0644.
        const mode_t mode = (folder.st_mode & S_IWGRP) ? 0664 : 0644;
        // O_EXCL makes success mean that this call created the file, so the fchmod below cannot
        // change the mode of an existing one.
        fd = Open(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            // Whatever the umask: a team's shared folder must stay writable for the team.
            ::fchmod(fd, mode);
            made = true;
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
}

// flock has no timeout of its own, so the lock is tried without blocking, with pauses of 1, 2, 4,
// 8, 16 and then 20 ms. The deadline is tested after a failed try, so even a zero timeout tries
// once. No call unlocks: closing the descriptor releases the lock.
void LockWithin(int fd, std::chrono::milliseconds timeout, const std::string &path) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            RaiseFor(errno, path);
        if (std::chrono::steady_clock::now() >= deadline)
            throw Failure(ErrPermissionDenied, "Locked by another writer for too long: " + path);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// An empty file counts as terminated, and so does one whose last byte cannot be read.
bool EndsUnterminated(int fd, off_t size) {
    char last = '\n';
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

} // namespace

void AppendDurably(const std::string &path, const std::string &bytes,
                   std::chrono::milliseconds lockTimeout) {
    bool made = false;
    Descriptor file(OpenForAppend(path, made));
    if (file.Get() < 0)
        RaiseFor(errno, path);
    struct stat info {};
    // fstat asks about the opened file itself, so a change of the path in the meantime does not
    // matter.
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        Raise(ErrPermissionDenied, path);
    LockWithin(file.Get(), lockTimeout, path);
    // Under the lock, the size is the end every other writer has left.
    if (::fstat(file.Get(), &info) != 0)
        RaiseFor(errno, path);
    // If an earlier writer left a line unfinished, a line feed closes it first: after "a\nb" the
    // batch "c\n" is written as "\nc\n".
    const std::string batch = EndsUnterminated(file.Get(), info.st_size) ? "\n" + bytes : bytes;
    for (std::size_t done = 0; done < batch.size();) {
        // write may take only part of the batch, so done counts what is in the file and the loop
        // sends the rest.
        const ssize_t written = ::write(file.Get(), batch.data() + done, batch.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Saved before ftruncate, which may set errno itself. A write of zero bytes sets no
            // errno and is reported as a full disk.
            const int error = written < 0 ? errno : ENOSPC;
            // Half a batch would join the next one's first line; the write's failure is told.
            const int cut = ::ftruncate(file.Get(), info.st_size);
            static_cast<void>(cut);
            RaiseFor(error, path);
        }
        done += static_cast<std::size_t>(written);
    }
    // Returning from write only means that the system has the bytes; this waits until they are on
    // the disk.
    if (::fdatasync(file.Get()) != 0)
        RaiseFor(errno, path);
    // A new file's name is an entry in its folder, which syncing the file alone need not store.
    if (made) {
        Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() >= 0)
            ::fsync(folder.Get());
    }
}

void ForEachLine(const std::string &path, const std::function<void(const std::string &)> &line) {
    Descriptor file(Open(path, O_RDONLY));
    if (file.Get() < 0) {
        struct stat folder {};
        // A missing file in an existing folder counts as having no lines; a missing folder is a
        // failure.
        if (errno == ENOENT && ::stat(FolderOf(path).c_str(), &folder) == 0 &&
            S_ISDIR(folder.st_mode))
            return;
        RaiseFor(errno, path);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0)
        Raise(ErrPermissionDenied, path);
    std::string pending;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            RaiseFor(errno, path);
        // Bytes after the last line feed are still in pending here and are not passed to line.
        if (got == 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        // Hands on each complete line without its line feed and keeps the rest for the next read:
        // from "a\nbc" line gets "a", and "bc" waits. A line longer than the buffer is thus put
        // together over several reads.
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1)
            line(pending.substr(start, end - start));
        pending.erase(0, start);
    }
}

} // namespace platform
