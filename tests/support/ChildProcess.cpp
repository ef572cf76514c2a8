// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in forked children and learns of it through wait statuses and pipes. KilledMidWrite
// looks only at how its child ended. ChildAtWork uses two pipes: a byte from the child says that
// work reached its hold, and closing the parent's end of the other lets it go on.
bool KilledMidWrite(const std::function<void()> &work) {
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit noCore{0, 0}, limit{16, 16};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    // A child that ends by itself, even after an exception, gives false, as does a failed fork.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

ChildAtWork::ChildAtWork(const std::function<void(const Hold &)> &work) {
    int atWork[2], release[2];
    if (::pipe(atWork) != 0)
        return;
    if (::pipe(release) != 0) {
        ::close(atWork[0]);
        ::close(atWork[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(atWork[0]);
        ::close(release[1]);
        const Hold hold = [&] {
            char signal = 'y';
            if (::write(atWork[1], &signal, 1) == 1)
                while (::read(release[0], &signal, 1) > 0) {
                }
        };
        try {
            work(hold);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(atWork[1]);
    ::close(release[0]);
    release_ = release[1];
    char signal = 0;
    atWork_ = child_ > 0 && ::read(atWork[0], &signal, 1) == 1;
    ::close(atWork[0]);
}

void ChildAtWork::Finish() {
    if (release_ >= 0)
        ::close(release_);
    // Resetting both fields makes a second call harmless, such as the destructor's after an
    // explicit Finish.
    release_ = -1;
    if (child_ > 0)
        ::waitpid(child_, nullptr, 0);
    child_ = -1;
}

ChildAtWork::~ChildAtWork() {
    Finish();
}
