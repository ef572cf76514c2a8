// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <unistd.h>

#include "platform/FolderLock.h"
#include "support/OtherProcessLock.h"
#include "support/TempFolder.h"

using platform::FolderLock;

namespace {

// Zero means one attempt without waiting.
constexpr std::chrono::milliseconds Once{0};

// The async policy forces a new thread, which the test needs because the calling thread may
// already hold the folder and would be let in again. A lock that is won is dropped inside that
// thread before the result comes back.
bool AnotherThreadCanLock(const std::string &folder) {
    return std::async(std::launch::async,
                      [&] { return FolderLock::Acquire(folder, Once) != nullptr; })
        .get();
}

// The thread that holds a folder may take it again, by any of its names; the folder stays
// locked for every other thread and process until its last holder goes.
TEST(FolderLock, TheHoldingThreadTakesItAgainAndOthersWaitForTheLastHolder) {
    TempFolder t;
    std::filesystem::create_directories(t / "f");
    ASSERT_EQ(::symlink((t / "f").c_str(), (t / "alias").c_str()), 0);

    auto first = FolderLock::Acquire(t / "f", Once);
    ASSERT_TRUE(first);
    auto second = FolderLock::Acquire(t / "alias", Once);
    ASSERT_TRUE(second);
    EXPECT_FALSE(AnotherThreadCanLock(t / "f"));
    EXPECT_FALSE(AnotherProcessCanLock(t / "f"));

    // The first holder goes first, so the folder must stay locked through the second one, taken
    // under the other name.
    first.reset();
    EXPECT_FALSE(AnotherThreadCanLock(t / "alias"));
    EXPECT_FALSE(AnotherProcessCanLock(t / "f"));

    second.reset();
    EXPECT_TRUE(AnotherThreadCanLock(t / "f"));
    EXPECT_TRUE(AnotherProcessCanLock(t / "f"));
    EXPECT_TRUE(FolderLock::Acquire(t / "f", Once));
}

TEST(FolderLock, WaitsUpToItsTimeoutForAnotherHolder) {
    TempFolder t;
    std::filesystem::create_directories(t / "f");
    // Kept behind a pointer so that the helper thread below can end the hold at a chosen moment.
    auto other = std::make_unique<LockHeldElsewhere>(t / "f");
    ASSERT_TRUE(other->Held());
    EXPECT_FALSE(FolderLock::Acquire(t / "f", std::chrono::milliseconds(50)));

    auto release = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.reset();
    });
    // The holder goes after about 100 ms; the long limit only keeps a slow machine from failing
    // the test.
    EXPECT_TRUE(FolderLock::Acquire(t / "f", std::chrono::seconds(30)));
    release.get();
    // A folder that does not exist raises an exception, while a lock held by others gives null.
    EXPECT_THROW(FolderLock::Acquire(t / "missing", Once), std::exception);
}

} // namespace
