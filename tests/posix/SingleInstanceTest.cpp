// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SingleInstance.h"
#include "support/TempFolder.h"

using platform::SingleInstance;

// Checks that a platform home has one holder at a time: a second Acquire gives null until the
// first is released, while a different home stays free. A missing home is created with its
// parents. The last test holds the home from a forked child.
TEST(SingleInstance, OneProgramPerPlatformHome) {
    TempFolder dir;
    auto first = SingleInstance::Acquire(dir / "home");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SingleInstance::Acquire(dir / "home"), nullptr);
    EXPECT_NE(SingleInstance::Acquire(dir / "other home"), nullptr);
    first.reset();
    EXPECT_NE(SingleInstance::Acquire(dir / "home"), nullptr);
}

TEST(SingleInstance, CreatesAMissingPlatformHome) {
    TempFolder dir;
    const std::string home = dir / "a/b/home";
    auto instance = SingleInstance::Acquire(home);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(home));
}

TEST(SingleInstance, AnotherProcessHoldsItUntilItIsKilled) {
    TempFolder dir;
    const std::string home = dir / "home";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto instance = SingleInstance::Acquire(home);
        const char c = instance ? 'y' : 'n';
        (void)::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // The read blocks until the child has reported its Acquire, so the parent cannot take the home
    // first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(SingleInstance::Acquire(home), nullptr);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor in the child, and waitpid makes sure it has ended before this
    // attempt.
    EXPECT_NE(SingleInstance::Acquire(home), nullptr);
    ::close(ready[0]);
    ::close(ready[1]);
}
