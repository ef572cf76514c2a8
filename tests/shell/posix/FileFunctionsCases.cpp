// SPDX-License-Identifier: MIT
#include "shell/FileFunctionsCases.h"

const std::vector<SplitCase> PlatformSplitCases = {
    {"/work/Project/Part1.kpt", "/work/Project", "Part1.kpt"},
    {"/work/Project/", "/work", "Project"},
    {"/work/Temp$$$00.kpj", "/work", "Temp$$$00.kpj"},
    {"/default.kpj", "/", "default.kpj"},
    {"/", "", ""},
    {"/work/Project\\Sub\\Asm.kam", "/work/Project\\Sub", "Asm.kam"},
    // A drive letter is a name like any other here.
    {"C:\\work\\Part1.kpt", "C:\\work", "Part1.kpt"},
    {"C:\\default.kpj", "C:", "default.kpj"},
};
