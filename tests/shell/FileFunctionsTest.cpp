// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "platform/posix/LocalFileSystem.h"
#include "shell/FileFunctions.h"

TEST(FileFunctions, SplitFullPaths) {
    struct Case {
        std::string Path, Parent, Name;
    };
    const std::vector<Case> cases = {
        {"", "", ""},
        {"/work/Project/Part1.kpt", "/work/Project", "Part1.kpt"},
        {"/work/Project/", "/work", "Project"},
        {"/work/Temp$$$00.kpj", "/work", "Temp$$$00.kpj"},
        {"/default.kpj", "/", "default.kpj"},
        {"default.kpj", "", "default.kpj"},
        {"..\\Common\\Lib.kpj", "..\\Common", "Lib.kpj"},
        {"/work/Project\\Sub\\Asm.kam", "/work/Project\\Sub", "Asm.kam"},
    };
    App app;
    for (const auto &c : cases) {
        EXPECT_EQ(ParentFolderOf(app, c.Path), c.Parent) << c.Path;
        EXPECT_EQ(FileNameOf(app, c.Path), c.Name) << c.Path;
    }
}

TEST(FileFunctions, TheFileSystemComesIntoBeingAtFirstUse) {
    App app;
    ASSERT_EQ(app.FileSystem, nullptr);
    EXPECT_EQ(FileNameOf(app, "/a/b.kpt"), "b.kpt");
    ASSERT_NE(app.FileSystem, nullptr);
    EXPECT_NE(dynamic_cast<platform::LocalFileSystem *>(app.FileSystem.get()), nullptr);
    const auto first = app.FileSystem;
    EXPECT_EQ(ParentFolderOf(app, "/a/b.kpt"), "/a");
    EXPECT_EQ(app.FileSystem, first); // made once

    App other; // one the composition gave keeps being used
    auto given = std::make_shared<platform::LocalFileSystem>();
    other.FileSystem = given;
    FileNameOf(other, "/x");
    EXPECT_EQ(other.FileSystem, given);
}
