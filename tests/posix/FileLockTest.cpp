// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/FileLock.h"
#include "support/TempFolder.h"

using namespace std::chrono_literals;
using platform::FileLock;

namespace {

// A failed ASSERT leaves only this helper; the calling test goes on.
void WriteByte(int fd, char c) {
    ASSERT_EQ(::write(fd, &c, 1), 1);
}
// Gives '?' at the end of the pipe or on an error, which is none of the letters the tests send.
char ReadByte(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '?';
}

// A child that did not exit by itself, for example one ended by a signal, gives 100, a value
// outside the children's own exit codes.
int WaitChild(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

TEST(FileLock, CreatesTheLockFileAndTakesIt) {
    TempFolder dir;
    // A timeout of zero means a single try without waiting.
    auto lock = FileLock::Acquire(dir / "a.lock", 0ms);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->Held());
    EXPECT_EQ(ReadTestFile(dir / "a.lock"), "");
}

TEST(FileLock, SecondAcquireInOneProcessTimesOut) {
    TempFolder dir;
    auto first = FileLock::Acquire(dir / "a.lock", 0ms);
    ASSERT_NE(first, nullptr);
    // The refusal must hold inside one process too. Record locks taken with fcntl would not give
    // that, because they belong to the process as a whole.
    EXPECT_EQ(FileLock::Acquire(dir / "a.lock", 0ms), nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FileLock::Acquire(dir / "a.lock", 100ms), nullptr);
    // The steady clock cannot be set back, so the elapsed time shows that the whole timeout was
    // waited out before null came back.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    first.reset();
    EXPECT_NE(FileLock::Acquire(dir / "a.lock", 0ms), nullptr);
}

TEST(FileLock, MissingFolderIs70) {
    TempFolder dir;
    try {
        // Null is kept for a lock that is taken; a lock file that cannot be opened raises a
        // failure that names it.
        FileLock::Acquire(dir / "missing/a.lock", 0ms);
        FAIL() << "no failure";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
        EXPECT_NE(failure.Text().find("a.lock"), std::string::npos);
    }
}

// The parent holds the lock; a forked child cannot take it, and gets it once the parent lets
// go. The child inherits the parent's FileLock object but does not hold the lock through it.
TEST(FileLock, TwoProcessesExcludeEachOther) {
    TempFolder dir;
    const std::string path = dir / "a.lock";
    auto held = FileLock::Acquire(path, 0ms);
    ASSERT_NE(held, nullptr);

    // The two pipes set the order of steps. The child sends 'r' after its refused tries, the
    // parent answers 'g' after its release, the child sends 'h' once it has the lock, and the
    // parent ends with 'd'.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Test macros in the child would not reach the parent's result, so each broken expectation
        // sets a bit of the exit code: 6 would mean that both early tries got the lock.
        int code = 0;
        if (held->Held())
            code |= 1; // the inherited copy must be inert
        if (FileLock::Acquire(path, 0ms) != nullptr)
            code |= 2;
        if (FileLock::Acquire(path, 50ms) != nullptr)
            code |= 4;
        char c = 'r';
        (void)!::write(toParent[1], &c, 1);
        (void)!::read(toChild[0], &c, 1); // the parent has released it
        auto mine = FileLock::Acquire(path, 5000ms);
        if (!mine)
            code |= 8;
        c = 'h';
        (void)!::write(toParent[1], &c, 1);
        (void)!::read(toChild[0], &c, 1); // the parent has checked
        held.reset();                     // destroying the inert copy does nothing
        ::_exit(code);
    }
    EXPECT_EQ(ReadByte(toParent[0]), 'r');
    // The release has to come before the 'g', since the child takes that letter as its permission
    // to try.
    held.reset();
    WriteByte(toChild[1], 'g');
    EXPECT_EQ(ReadByte(toParent[0]), 'h');
    EXPECT_EQ(FileLock::Acquire(path, 0ms), nullptr); // now the child holds it
    WriteByte(toChild[1], 'd');
    EXPECT_EQ(WaitChild(pid), 0);
    // The child leaves through _exit without destroying its own lock object, so it is the system
    // that frees the lock when the process ends.
    EXPECT_NE(FileLock::Acquire(path, 0ms), nullptr); // released when the child ended
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        ::close(fd);
}

TEST(FileLock, WaitForEverGetsItWhenTheOtherProcessLetsGo) {
    TempFolder dir;
    const std::string path = dir / "a.lock";
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto mine = FileLock::Acquire(path, 0ms);
        // An 'x' tells the parent that the child failed to get the lock, and the test stops there
        // instead of checking a wait that never happened.
        char c = mine ? 'h' : 'x';
        (void)!::write(toParent[1], &c, 1);
        ::usleep(200 * 1000);
        ::_exit(0);
    }
    ASSERT_EQ(ReadByte(toParent[0]), 'h');
    // The child sleeps for 200 ms with the lock held, so this single try falls within that time
    // and is refused.
    EXPECT_EQ(FileLock::Acquire(path, 0ms), nullptr);
    // A negative timeout waits without limit.
    auto lock = FileLock::Acquire(path, -1ms);
    EXPECT_NE(lock, nullptr);
    EXPECT_EQ(WaitChild(pid), 0);
    ::close(toParent[0]);
    ::close(toParent[1]);
}

namespace {

// Looks at the entry itself and not at a link's target, and keeps the set-id and sticky bits
// besides the nine permission bits.
mode_t ModeOf(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Whether someone who may only read the file gets the lock on it: as root, a child that became
// an ordinary user (root may write anything); otherwise this user with the file made
// read-only.
bool ReaderGetsTheLock(const TempFolder &dir, const std::string &lockPath) {
    if (::geteuid() != 0) {
        ::chmod(lockPath.c_str(), 0444);
        try {
            // The lock object is a temporary and is released at once; only whether it was granted
            // counts.
            return FileLock::Acquire(lockPath, 0ms) != nullptr;
        } catch (const platform::Failure &) {
            return false;
        }
    }
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod(lockPath.c_str(), 0644);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change its
        // group. Exit code 3 keeps a failed switch apart from a refused lock, which is 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        try {
            ::_exit(FileLock::Acquire(lockPath, 0ms) ? 0 : 1);
        } catch (const platform::Failure &) {
            ::_exit(1);
        }
    }
    const int status = WaitChild(child);
    EXPECT_NE(status, 3) << "could not become an ordinary user";
    return status == 0;
}

} // namespace

TEST(FileLock, ANewLockFileIsTheOwnersAndAReaderCannotHoldIt) {
    TempFolder dir;
    // The lock is let go at the end of this statement and the file stays, so the reader below is
    // refused for its rights and not because the lock is held.
    ASSERT_NE(FileLock::Acquire(dir / "a.lock", 0ms), nullptr);
    EXPECT_EQ(ModeOf(dir / "a.lock"), 0600u);
    EXPECT_FALSE(ReaderGetsTheLock(dir, dir / "a.lock"));
}

TEST(FileLock, NeverTakesALinkOrAFileThatIsNotRegular) {
    TempFolder dir;
    WriteTestFile(dir / "other", "someone's file");
    ASSERT_EQ(::symlink((dir / "other").c_str(), (dir / "to-file.lock").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling.lock").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.lock").c_str(), 0600), 0);
    for (const char *name : {"to-file.lock", "dangling.lock", "fifo.lock"}) {
        SCOPED_TRACE(name);
        try {
            FileLock::Acquire(dir / name, 0ms);
            ADD_FAILURE() << "taken";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
        }
    }
    // Neither the linked file was changed nor the missing target of the dangling link created.
    EXPECT_EQ(ReadTestFile(dir / "other"), "someone's file");
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}
