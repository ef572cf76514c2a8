// SPDX-License-Identifier: MIT
// The locks' contract, the same cases for every implementation (within one process; the
// Linux tests also check them across processes).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/FolderLock.h"
#include "platform/SingleInstance.h"

using namespace std::chrono_literals;

namespace {

// Checks file locks, folder locks and the single-instance lock through their Acquire functions,
// which give null when someone else holds the lock and throw platform::Failure when it cannot be
// had at all. FailureOf turns a throw into its number, with 0 for no throw, so a null result also
// counts as 0. AnotherThreadGets asks from a second thread, since the thread that holds a folder
// lock may take it again. Each test works in its own ContractFolder and releases a lock by
// resetting its pointer.
int FailureOf(const std::function<void()> &act) {
    try {
        act();
        return 0;
    } catch (const platform::Failure &failure) {
        return failure.Number();
    }
}

// Whether another thread gets the folder's lock within timeout.
bool AnotherThreadGets(const std::string &folder, std::chrono::milliseconds timeout) {
    // Needs launch::async: a deferred call would run inside get() on the calling thread, which may
    // already hold the lock. The acquired lock is a temporary, gone before get() returns, so a
    // successful probe leaves the folder free.
    return std::async(std::launch::async,
                      [&] { return platform::FolderLock::Acquire(folder, timeout) != nullptr; })
        .get();
}

TEST(LockContract, AFileLockExcludesEveryOtherAcquireUntilItGoes) {
    ContractFolder t;
    auto first = platform::FileLock::Acquire(t / "a.lock", 0ms);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Held());
    EXPECT_EQ(first->Path(), t / "a.lock");
    // Refused even to the thread that holds it; a file lock, unlike a folder lock, cannot be taken
    // twice.
    EXPECT_EQ(platform::FileLock::Acquire(t / "a.lock", 0ms), nullptr);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::FileLock::Acquire(t / "a.lock", 100ms), nullptr);
    // Only the lower bound is checked, as a busy machine may wake the thread later.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms); // it waited
    EXPECT_NE(platform::FileLock::Acquire(t / "b.lock", 0ms), nullptr);
    first.reset();
    EXPECT_NE(platform::FileLock::Acquire(t / "a.lock", 0ms), nullptr);
}

TEST(LockContract, AFileLockIsRefusedWithoutARegularFile) {
    ContractFolder t;
    PutFolder(t / "folder.lock");
    // A missing parent, a folder in the file's place and an empty path must throw, not give the
    // null that means "held".
    EXPECT_EQ(FailureOf([&] { platform::FileLock::Acquire(t / "missing/a.lock", 0ms); }),
              platform::ErrPermissionDenied);
    EXPECT_EQ(FailureOf([&] { platform::FileLock::Acquire(t / "folder.lock", 0ms); }),
              platform::ErrPermissionDenied);
    EXPECT_EQ(FailureOf([&] { platform::FileLock::Acquire("", 0ms); }),
              platform::ErrPermissionDenied);
}

TEST(LockContract, AFolderLockIsTheHoldingThreadsUntilItsLastHolderGoes) {
    ContractFolder t;
    PutFolder(t / "d");
    auto first = platform::FolderLock::Acquire(t / "d", 0ms);
    ASSERT_NE(first, nullptr);
    auto again = platform::FolderLock::Acquire(t / "d/", 0ms); // the same thread
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(AnotherThreadGets(t / "d", 0ms));
    EXPECT_FALSE(AnotherThreadGets(t / "d", 50ms));
    // The parent folder stays free while "d" is locked.
    EXPECT_TRUE(AnotherThreadGets(t.Path(), 0ms)); // another folder
    // One of two holders goes, so the lock must stay until first goes too.
    again.reset();
    EXPECT_FALSE(AnotherThreadGets(t / "d", 0ms));
    first.reset();
    EXPECT_TRUE(AnotherThreadGets(t / "d", 0ms));
    // No lock file among the user's files.
    EXPECT_EQ(TreeOf(t.Path()), (std::map<std::string, std::string>{{"d", "<folder>"}}));
}

TEST(LockContract, AFolderLockNeedsAFolder) {
    ContractFolder t;
    PutFile(t / "f", "x");
    EXPECT_EQ(FailureOf([&] { platform::FolderLock::Acquire(t / "missing", 0ms); }),
              platform::ErrPathNotFound);
    EXPECT_EQ(FailureOf([&] { platform::FolderLock::Acquire(t / "f", 0ms); }),
              platform::ErrPathNotFound);
}

TEST(LockContract, OneInstancePerPlatformHome) {
    ContractFolder t;
    auto first = platform::SingleInstance::Acquire(t / "home");
    ASSERT_NE(first, nullptr);
    // The test never makes "home", so the entry can only come from Acquire.
    EXPECT_EQ(TreeOf(t.Path())["home"], "<folder>"); // made for it
    EXPECT_EQ(platform::SingleInstance::Acquire(t / "home"), nullptr);
    EXPECT_NE(platform::SingleInstance::Acquire(t / "other"), nullptr);
    first.reset();
    EXPECT_NE(platform::SingleInstance::Acquire(t / "home"), nullptr);
}

} // namespace
