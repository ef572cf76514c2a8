// SPDX-License-Identifier: MIT
// The file search's contract, the same cases for every implementation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"

namespace {

// Every entry of a listing as "<name>/" for a folder or "<name>"; "no listing" when none.
std::set<std::string> Listed(platform::FileSearch &search, const std::string &folder) {
    const auto listing = search.FindFirst(folder);
    if (!listing)
        return {"no listing"};
    std::set<std::string> names;
    platform::FoundEntry entry;
    while (listing->Next(entry))
        names.insert(entry.Name + (entry.IsDirectory ? "/" : ""));
    return names;
}

class FileSearchContract : public testing::Test {
  protected:
    FileSearchContract() {
        PutFile(t / "d/a.kpt", "x");
        PutFile(t / "d/Pl\xC3\xA4ne.kpj", "x");
        PutFolder(t / "d/sub");
        PutFolder(t / "empty");
    }
    ContractFolder t;
    std::unique_ptr<platform::FileSearch> search = MakeFileSearch();
};

TEST_F(FileSearchContract, ListsNamesWithDotsAndFolderFlags) {
    const std::set<std::string> expected = {"./", "../", "a.kpt", "Pl\xC3\xA4ne.kpj", "sub/"};
    EXPECT_EQ(Listed(*search, t / "d"), expected);
    EXPECT_EQ(Listed(*search, t / "d/"), expected);
    // "\" separates only on Windows: on Linux it is a character of names, and the file
    // operations take a path as it is given.
    EXPECT_EQ(Listed(*search, t / "d\\"), CheckedPlatform() == Platform::Windows
                                              ? expected
                                              : std::set<std::string>{"no listing"});
    EXPECT_EQ(Listed(*search, t / "empty"), (std::set<std::string>{"./", "../"}));
}

TEST_F(FileSearchContract, GivesNoListingWithoutAFolder) {
    EXPECT_EQ(Listed(*search, t / "nope"), std::set<std::string>{"no listing"});
    EXPECT_EQ(Listed(*search, t / "d/a.kpt"), std::set<std::string>{"no listing"});
    EXPECT_EQ(Listed(*search, ""), std::set<std::string>{"no listing"});
}

TEST_F(FileSearchContract, AFolderInAnotherLetterCase) {
    // Linux file systems tell letter case apart; the walk names folders as it finds them.
    const bool found = Listed(*search, t / "D").size() > 1;
    EXPECT_EQ(found, CheckedPlatform() == Platform::Windows);
}

TEST_F(FileSearchContract, IdentityTellsFoldersApart) {
    const auto d = search->IdentityOf(t / "d");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(search->IdentityOf(t / "d/sub/.."), d);
    EXPECT_EQ(search->IdentityOf(t / "d/"), d);
    EXPECT_NE(search->IdentityOf(t / "d/sub"), d);
    EXPECT_NE(search->IdentityOf(t / "empty"), d);
    EXPECT_EQ(search->IdentityOf(t / "nope"), std::nullopt);
    EXPECT_EQ(search->IdentityOf(""), std::nullopt);
}

TEST_F(FileSearchContract, ALinkToAFolderIsAFolderOfTheSameIdentity) {
    if (!LinksCanBeMade()) {
        EXPECT_FALSE(MakeLink(t / "d/sub", t / "d/loop", true)); // else the case belongs here
        return;
    }
    ASSERT_TRUE(MakeLink(t / "d", t / "d/sub/up", true));
    EXPECT_EQ(Listed(*search, t / "d/sub"), (std::set<std::string>{"./", "../", "up/"}));
    EXPECT_EQ(search->IdentityOf(t / "d/sub/up"), search->IdentityOf(t / "d"));
}

} // namespace
