// SPDX-License-Identifier: MIT
#include "shell/FileFunctionsCases.h"

const std::vector<SplitCase> PlatformSplitCases = {
    {"C:\\work\\Project\\Part1.kpt", "C:\\work\\Project", "Part1.kpt"},
    {"C:\\work\\Project\\", "C:\\work", "Project"},
    {"C:/work/Project/Part1.kpt", "C:/work/Project", "Part1.kpt"},
    {"C:\\work\\Temp$$$00.kpj", "C:\\work", "Temp$$$00.kpj"},
    // The root keeps its separator and is never split.
    {"C:\\default.kpj", "C:\\", "default.kpj"},
    {"C:\\", "", ""},
    {"C:default.kpj", "C:", "default.kpj"},
    {"\\work\\Temp$$$00.kpj", "\\work", "Temp$$$00.kpj"},
    {"\\default.kpj", "\\", "default.kpj"},
    {"\\\\srv\\share\\Projects\\P.kpj", "\\\\srv\\share\\Projects", "P.kpj"},
    {"\\\\srv\\share\\P.kpj", "\\\\srv\\share\\", "P.kpj"},
    {"\\\\srv\\share", "", ""},
    {"C:\\work\\Project/Sub/Asm.kam", "C:\\work\\Project/Sub", "Asm.kam"},
};
