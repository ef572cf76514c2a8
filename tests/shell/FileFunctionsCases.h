// SPDX-License-Identifier: MIT
#pragma once
// Full paths split by the platform's file system (tests/shell/<platform>).
#include <string>
#include <vector>

struct SplitCase {
    std::string Path, Parent, Name;
};

extern const std::vector<SplitCase> PlatformSplitCases;
