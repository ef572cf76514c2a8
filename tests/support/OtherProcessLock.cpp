// SPDX-License-Identifier: MIT
#include "OtherProcessLock.h"

#include <chrono>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FolderLock.h"

namespace {

// Asks for folder locks from forked children, so that the answer is another process's.
// AnotherProcessCanLock reads it from the child's exit code. LockHeldElsewhere gets a 'y' or 'n'
// through one pipe, and its child then stays until the parent closes the other.
bool ChildTakes(const std::string &folder) {
    try {
        return platform::FolderLock::Acquire(folder, std::chrono::milliseconds(0)) != nullptr;
    } catch (...) {
        return false;
    }
}

// The child's exit code, or -1 when it was killed or could not be waited for, so that neither
// passes for 0.
int Wait(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

bool AnotherProcessCanLock(const std::string &folder) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(ChildTakes(folder) ? 0 : 1);
    return child > 0 && Wait(child) == 0;
}

LockHeldElsewhere::LockHeldElsewhere(const std::string &folder) {
    int taken[2], release[2];
    if (::pipe(taken) != 0)
        return;
    if (::pipe(release) != 0) {
        ::close(taken[0]);
        ::close(taken[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(taken[0]);
        ::close(release[1]);
        std::unique_ptr<platform::FolderLock> lock;
        try {
            lock = platform::FolderLock::Acquire(folder, std::chrono::milliseconds(0));
        } catch (...) {
        }
        const char answer = lock ? 'y' : 'n';
        if (::write(taken[1], &answer, 1) != 1)
            ::_exit(2);
        char ignored;
        while (::read(release[0], &ignored, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(taken[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    // A child that ends without answering closes the pipe, read returns 0 and held_ is false.
    held_ = child_ > 0 && ::read(taken[0], &answer, 1) == 1 && answer == 'y';
    ::close(taken[0]);
}

LockHeldElsewhere::~LockHeldElsewhere() {
    // Closing comes first: the child sits in read until then, and waiting for it would never end.
    if (release_ >= 0)
        ::close(release_);
    if (child_ > 0)
        Wait(child_);
}
