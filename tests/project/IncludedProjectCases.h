// SPDX-License-Identifier: MIT
#pragma once
// Where an included project lies, in the paths of the platform (tests/project/<platform>).
#include <vector>

struct IncludedCase {
    const char *namingFile;
    const char *included;
    const char *resolved;
};

extern const std::vector<IncludedCase> IncludedProjectCases;
