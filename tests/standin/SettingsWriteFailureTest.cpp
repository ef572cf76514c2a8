// SPDX-License-Identifier: MIT
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

#include "ServerFixture.h"
#include "cad/ServerErrors.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "standin/ServerSettings.h"
#include "support/HeldFolderLock.h"

namespace {

// A settings write that cannot take the folder's lock in time is a failure naming the file,
// and the settings go on giving the value that is on disk.
TEST(ServerSettingsWrite, ALockNotHadInTimeFailsAndKeepsTheOldValue) {
    TempFolder temp;
    auto files = std::make_shared<platform::LocalFileSystem>();
    auto profile = std::make_shared<platform::ProfileFile>(files, std::chrono::milliseconds(50));
    cad::ServerSettings settings(temp / "home", files, profile);
    settings.EnsureInitialised();
    settings.Set("ReservationUser", "anna");
    const std::string before = ReadTestFile(settings.SettingsPath());

    {
        const HeldFolderLock held(settings.ServerFolder());
        ASSERT_TRUE(held.Held());
        const platform::Failure failure =
            FailureOf([&] { settings.Set("ReservationUser", "bert"); });
        EXPECT_EQ(failure.Number(), cad::ErrSettings);
        EXPECT_NE(failure.Text().find(settings.SettingsPath()), std::string::npos);
        EXPECT_EQ(settings.Get("ReservationUser"), "anna");
    }
    EXPECT_EQ(ReadTestFile(settings.SettingsPath()), before);
    EXPECT_EQ(cad::ServerSettings(temp / "home", files, profile).Get("ReservationUser"), "anna");
}

} // namespace
