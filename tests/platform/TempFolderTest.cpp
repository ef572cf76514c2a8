// SPDX-License-Identifier: MIT
// The tests' temporary folder: only its user can enter it, and it goes with everything in it,
// so that no test leaves a folder behind that others can read.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace {

TEST(TempFolder, IsPrivateAndGoesWithReadOnlyFilesAndFoldersInIt) {
    std::string path;
    {
        TempFolder temp;
        path = temp.Path();
        EXPECT_TRUE(OnlyThisUserCanEnter(path)) << path;
        TempFolder other;
        EXPECT_NE(other.Path(), path);
        WriteTestFile(temp / "a/b/c.kpt", "c");
        WriteTestFile(temp / "a/d.kpt", "d");
        MakeReadOnly(temp / "a/b/c.kpt");
        MakeReadOnly(temp / "a/d.kpt");
        MakeReadOnly(temp / "a/b");
        MakeReadOnly(temp / "a");
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(path))) << path;
}

} // namespace
