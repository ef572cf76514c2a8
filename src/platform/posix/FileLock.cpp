// SPDX-License-Identifier: MIT
#include "platform/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Error.h"

namespace platform {

namespace {

class PosixFileLock;
std::mutex liveMutex;
PosixFileLock *liveHead = nullptr;

void LockLive() {
    liveMutex.lock();
}
void UnlockLive() {
    liveMutex.unlock();
}

// Opened for writing, which a user who may only read the file cannot do: flock would let
// such a user hold it too. Never through a final link; a new one is the owner's alone.
int OpenLockFile(const std::string &lockPath) {
    int fd;
    do {
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The lock on one descriptor, in the list of live locks for the fork handler.
class PosixFileLock final : public FileLock {
  public:
    PosixFileLock(int fd, std::string path);
    ~PosixFileLock() override;
    bool Held() const override { return fd_ >= 0; }

    int Fd() const { return fd_; }
    static void ForgetInChild();

  private:
    int fd_;
    PosixFileLock *prev_ = nullptr;
    PosixFileLock *next_ = nullptr;
};

PosixFileLock::PosixFileLock(int fd, std::string path) : FileLock(std::move(path)), fd_(fd) {
    static std::once_flag registered;
    std::call_once(registered,
                   [] { ::pthread_atfork(&LockLive, &UnlockLive, &PosixFileLock::ForgetInChild); });
    std::lock_guard<std::mutex> guard(liveMutex);
    next_ = liveHead;
    if (liveHead)
        liveHead->prev_ = this;
    liveHead = this;
}

void PosixFileLock::ForgetInChild() {
    // Runs in the child right after fork, with liveMutex held (taken in the prepare handler).
    for (PosixFileLock *lock = liveHead; lock; lock = lock->next_) {
        if (lock->fd_ >= 0)
            ::close(lock->fd_);
        lock->fd_ = -1;
    }
    liveHead = nullptr;
    UnlockLive();
}

PosixFileLock::~PosixFileLock() {
    std::lock_guard<std::mutex> guard(liveMutex);
    if (fd_ >= 0) {
        // Unlink from the live list (a forked child's inert copies are in no list).
        if (prev_)
            prev_->next_ = next_;
        else if (liveHead == this)
            liveHead = next_;
        if (next_)
            next_->prev_ = prev_;
        // Closing releases the lock (no LOCK_UN: should a copy of the descriptor live on in a
        // child made without the fork handler, the lock stays until that copy closes too).
        ::close(fd_);
    }
}

} // namespace

std::unique_ptr<FileLock> FileLock::Acquire(const std::string &lockPath,
                                            std::chrono::milliseconds timeout) {
    if (lockPath.empty())
        Raise(ErrPermissionDenied, lockPath);
    const int fd = OpenLockFile(lockPath);
    if (fd < 0)
        Raise(ErrPermissionDenied, lockPath);
    // Registered before the lock is taken, so that a fork from another thread in the
    // meantime leaves the child no copy of a descriptor that will hold the lock.
    std::unique_ptr<PosixFileLock> lock;
    try {
        lock = std::make_unique<PosixFileLock>(fd, lockPath);
    } catch (...) {
        ::close(fd);
        throw;
    }

    if (timeout.count() < 0) {
        int rc;
        do {
            rc = ::flock(lock->Fd(), LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0)
            Raise(ErrPermissionDenied, lockPath);
        return lock;
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(lock->Fd(), LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno != EWOULDBLOCK && errno != EINTR)
            Raise(ErrPermissionDenied, lockPath);
        const auto now = Clock::now();
        if (now >= deadline)
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        std::this_thread::sleep_for(std::min(pause, std::max(left, std::chrono::milliseconds(1))));
        if (pause < std::chrono::milliseconds(20))
            pause *= 2;
    }
}

} // namespace platform
