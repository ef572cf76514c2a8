/*
 * Holds an exclusive flock on a folder's own descriptor for as long as the lock object lives.
 * Acquire opens the folder, then tries the lock until it succeeds or the timeout passes, and the
 * destructor closes the descriptor.
 */
#include "platform/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/Error.h"

namespace platform {

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string &folder,
                                                std::chrono::milliseconds timeout) {
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Raise(ErrPathNotFound, folder);
    // Owns the descriptor from here on, so each return of nullptr below closes it.
    std::unique_ptr<FolderLock> lock(new FolderLock(fd));

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A negative timeout lets flock itself block; otherwise the loop polls every millisecond.
    const int mode = timeout.count() < 0 ? LOCK_EX : LOCK_EX | LOCK_NB;
    while (::flock(fd, mode) != 0) {
        if (errno == EINTR)
            continue;
        // The deadline is looked at only after a failed try, so a timeout of 0 still tries once.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return lock;
}

FolderLock::~FolderLock() {
    ::close(fd_);
}

} // namespace platform
