// SPDX-License-Identifier: MIT
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "ServerFixture.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "standin/ServerSettings.h"

namespace {

// The lookup the program is composed with follows the settings as they stand at each run, so
// a team that points its members at a shared folder meanwhile is followed without a restart.
TEST(AuditFolderLookup, IsTheSettingAtEachAskElseTheLogFolder) {
    TempFolder temp;
    const std::string home = temp / "home";
    std::filesystem::create_directories(home + "/server");
    auto files = std::make_shared<platform::LocalFileSystem>();
    auto profile = std::make_shared<platform::ProfileFile>(files);
    const auto lookup = cad::AuditFolderLookup(home, files, profile);

    EXPECT_EQ(lookup("/logs"), "/logs");
    WriteTestFile(home + "/server/server.ini", "[Server]\r\nAuditFolder=/team/audit\r\n");
    EXPECT_EQ(lookup("/logs"), "/team/audit");
    WriteTestFile(home + "/server/server.ini", "[Server]\r\nAuditFolder=\r\n");
    EXPECT_EQ(lookup("/logs"), "/logs");
}

} // namespace
