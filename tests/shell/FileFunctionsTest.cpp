// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "shell/FileFunctions.h"
#include "shell/FileFunctionsCases.h"
#include "support/PlatformFileSystem.h"

// Splits full paths into parent folder and file name through the platform's file system, taking
// both separators and dropping a doubled one.
TEST(FileFunctions, SplitFullPaths) {
    // Paths without a root split alike on every platform.
    std::vector<SplitCase> cases = {
        {"", "", ""},
        {"default.kpj", "", "default.kpj"},
        {"..\\Common\\Lib.kpj", "..\\Common", "Lib.kpj"},
        {"../Common/Lib.kpj", "../Common", "Lib.kpj"},
        {"Sub\\\\Asm.kam", "Sub", "Asm.kam"},
    };
    // Rooted paths differ between platforms, so each platform's own list is added and runs through
    // the same checks.
    cases.insert(cases.end(), PlatformSplitCases.begin(), PlatformSplitCases.end());
    PlatformFileSystem files;
    for (const auto &c : cases) {
        EXPECT_EQ(ParentFolderOf(files, c.Path), c.Parent) << c.Path;
        EXPECT_EQ(FileNameOf(files, c.Path), c.Name) << c.Path;
    }
}
