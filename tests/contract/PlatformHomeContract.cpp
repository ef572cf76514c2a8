// SPDX-License-Identifier: MIT
// Where the platform home is and who the user is, for every implementation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"
#include "platform/PlatformHome.h"

namespace {

// Sets a variable of this process for as long as the object lives.
class Variable {
  public:
    // The old value is copied before SetVariable runs, as changing the environment may invalidate
    // the pointer getenv gave. A variable that was not set leaves old_ empty.
    Variable(std::string name, const std::string &value) : name_(std::move(name)) {
        if (const char *old = std::getenv(name_.c_str()))
            old_ = old;
        SetVariable(name_, value);
    }
    // Runs on leaving the scope, so nested objects put their values back in reverse order.
    ~Variable() { SetVariable(name_, old_); }

  private:
    std::string name_;
    std::string old_;
};

TEST(PlatformHomeContract, TheHomeIsTheOneAskedForElseInTheUsersDataFolder) {
    ContractFolder t;
    {
        Variable home("PENNAROC_PLATFORM_HOME", t / "home");
        EXPECT_EQ(platform::PlatformHomeFolder(), t / "home");
    }
    // An empty override counts as none given, so the home must now come from the user's data
    // folder.
    Variable home("PENNAROC_PLATFORM_HOME", "");
    if (CheckedPlatform() == Platform::Windows) {
        Variable data("LOCALAPPDATA", t / "data");
        EXPECT_EQ(platform::PlatformHomeFolder(), t / "data\\Pennaroc");
    } else {
        Variable data("XDG_DATA_HOME", t / "data");
        EXPECT_EQ(platform::PlatformHomeFolder(), t / "data/pennaroc-platform");
    }
}

TEST(PlatformHomeContract, TheLogFolderIsMadeInTheHome) {
    ContractFolder t;
    // C3 A9 is "é" in UTF-8: the path must come through with its bytes unchanged. Only the home
    // exists beforehand, so "logs" must be made by LogFolderOf.
    PutFolder(t / "h\xC3\xA9");
    EXPECT_EQ(platform::LogFolderOf(t / "h\xC3\xA9"), t / "h\xC3\xA9/logs");
    EXPECT_EQ(TreeOf(t.Path()), (std::map<std::string, std::string>{
                                    {"h\xC3\xA9", "<folder>"}, {"h\xC3\xA9/logs", "<folder>"}}));
}

TEST(PlatformHomeContract, TheLoginNameIsTheUsers) {
    const std::string name = platform::LoginName();
    EXPECT_FALSE(name.empty());
    // No path separator and no line break, so the name fits in one path component and on one line.
    EXPECT_EQ(name.find_first_of("/\\\r\n"), std::string::npos) << name;
    EXPECT_EQ(name, UserOfThisProcess());
}

} // namespace
