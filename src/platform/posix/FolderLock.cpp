// SPDX-License-Identifier: MIT
#include "platform/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/Error.h"

namespace platform {

namespace {

// The folder locks this process holds, by folder identity.
struct Held {
    pid_t process;
    std::thread::id thread;
    int fd;
    int holders;
};

std::mutex heldMutex;
std::map<std::pair<dev_t, ino_t>, Held> held;

// A fork while another thread changes the table would leave the child's copy locked.
void GuardForks() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        ::pthread_atfork([] { heldMutex.lock(); }, [] { heldMutex.unlock(); },
                         [] { heldMutex.unlock(); });
    });
}

// Another holder for a lock that this thread already holds (one inherited over fork belongs
// to the parent).
bool TakeAgain(const std::pair<dev_t, ino_t> &key) {
    std::lock_guard<std::mutex> guard(heldMutex);
    const auto found = held.find(key);
    if (found == held.end() || found->second.process != ::getpid() ||
        found->second.thread != std::this_thread::get_id())
        return false;
    ++found->second.holders;
    return true;
}

// One holder of the lock of the folder of that identity.
class PosixFolderLock final : public FolderLock {
  public:
    PosixFolderLock(dev_t device, ino_t inode) : device_(device), inode_(inode) {}
    ~PosixFolderLock() override;
    void Holds() { holds_ = true; }

  private:
    dev_t device_;
    ino_t inode_;
    bool holds_ = false; // one of the holders, once the lock is taken
};

PosixFolderLock::~PosixFolderLock() {
    if (!holds_)
        return;
    std::lock_guard<std::mutex> guard(heldMutex);
    const auto found = held.find({device_, inode_});
    if (found == held.end() || --found->second.holders > 0)
        return;
    ::close(found->second.fd);
    held.erase(found);
}

} // namespace

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string &folder,
                                                std::chrono::milliseconds timeout) {
    GuardForks();
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        Raise(ErrPathNotFound, folder);
    }
    const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
    auto lock = std::make_unique<PosixFolderLock>(key.first, key.second);
    if (TakeAgain(key)) {
        ::close(fd);
        lock->Holds();
        return lock;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int mode = timeout.count() < 0 ? LOCK_EX : LOCK_EX | LOCK_NB;
    while (::flock(fd, mode) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard<std::mutex> guard(heldMutex);
    held[key] = Held{::getpid(), std::this_thread::get_id(), fd, 1};
    lock->Holds();
    return lock;
}

} // namespace platform
