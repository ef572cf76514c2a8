// SPDX-License-Identifier: MIT
#pragma once
// Where the project file named inside another project file lies.
#include <string>

#include "platform/FileSystem.h"

// included as a path: "" stays "", an absolute path stays as it is, a relative one is taken
// from the folder of projectFile, the file that names it. Either separator is accepted.
std::string ResolveIncludedProject(platform::FileSystem &files, const std::string &projectFile,
                                   const std::string &included);
