// SPDX-License-Identifier: MIT
#pragma once
// The log folder of a search in a temporary folder, over the platform's file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/PlatformFileSystem.h"
#include "support/TempFolder.h"

struct LogFiles : testing::Test {
    TempFolder temp;
    PlatformFileSystem files;
    const std::string logFolder = temp / "logs";
    LogFiles() { std::filesystem::create_directories(logFolder); }
    std::string LogPath(const char *name) const { return NativePath(logFolder + "/" + name); }
    std::string Log(const char *name) const { return ReadTestFile(LogPath(name)); }
};
