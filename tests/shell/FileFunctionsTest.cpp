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
    platform::LocalFileSystem files;
    for (const auto &c : cases) {
        EXPECT_EQ(ParentFolderOf(files, c.Path), c.Parent) << c.Path;
        EXPECT_EQ(FileNameOf(files, c.Path), c.Name) << c.Path;
    }
}
