// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/DirFileSearch.h"
#include "support/TempFolder.h"

using platform::DirFileSearch;
using platform::FoundEntry;

namespace {

// Name -> directory flag of every entry of a listing.
std::map<std::string, bool> ListAll(platform::FileListing &listing) {
    // A name listed twice makes emplace return false and fails the test, which a plain assignment
    // into the map would hide.
    std::map<std::string, bool> found;
    FoundEntry entry;
    while (listing.Next(entry))
        EXPECT_TRUE(found.emplace(entry.Name, entry.IsDirectory).second) << entry.Name;
    return found;
}

// Probes each number below 1024 with a harmless query that fails for a closed descriptor. Only the
// difference between two counts means anything, as the test program has files of its own open.
int OpenDescriptors() {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            ++count;
    return count;
}

} // namespace

TEST(DirFileSearch, ListsNamesAndFolderFlags) {
    TempFolder t;
    WriteTestFile(t / "top/part.kpt", "x");
    WriteTestFile(t / "top/.hidden.kam", "x");
    WriteTestFile(t / "top/sub/inner.kdw", "x");
    WriteTestFile(t / "top/.backup/old.kpt", "x");
    ASSERT_EQ(::symlink((t / "top/sub").c_str(), (t / "top/sublink").c_str()), 0);
    ASSERT_EQ(::symlink((t / "top/part.kpt").c_str(), (t / "top/partlink").c_str()), 0);
    // The target does not exist, so the entry can only be judged by the link itself.
    ASSERT_EQ(::symlink((t / "gone").c_str(), (t / "top/dangling").c_str()), 0);

    DirFileSearch search;
    // The same folder with and without a trailing separator must give the same listing.
    for (const std::string &folder : {t / "top", t / "top/"}) {
        SCOPED_TRACE(folder);
        auto listing = search.FindFirst(folder);
        ASSERT_NE(listing, nullptr);
        // The folder flag follows links: sublink counts as a folder, partlink does not, and the
        // dangling link is still listed, as no folder. The dot entries and hidden names are not
        // filtered out, so a caller has to skip them itself.
        const std::map<std::string, bool> expected = {
            {".", true},         {"..", true},      {"part.kpt", false}, {".hidden.kam", false},
            {"sub", true},       {".backup", true}, {"sublink", true},   {"partlink", false},
            {"dangling", false},
        };
        EXPECT_EQ(ListAll(*listing), expected);
        FoundEntry entry;
        EXPECT_FALSE(listing->Next(entry)); // stays at the end
    }
}

TEST(DirFileSearch, AFolderThatCannotBeListedGivesNothing) {
    TempFolder t;
    WriteTestFile(t / "file.kpt", "x");
    WriteTestFile(t / "locked/a.kpt", "x");
    ::chmod((t / "locked").c_str(), 0);
    // A missing folder, a plain file, a folder without permissions and an empty path each give
    // null instead of an exception, so callers must test the pointer.
    DirFileSearch search;
    EXPECT_EQ(search.FindFirst(t / "missing"), nullptr);
    EXPECT_EQ(search.FindFirst(t / "file.kpt"), nullptr);
    EXPECT_EQ(search.FindFirst(t / "locked"), nullptr);
    EXPECT_EQ(search.FindFirst(""), nullptr);
}

TEST(DirFileSearch, TheListingIsClosedWhenItGoes) {
    TempFolder t;
    WriteTestFile(t / "a.kpt", "x");
    DirFileSearch search;
    const int before = OpenDescriptors();
    {
        auto listing = search.FindFirst(t.Path());
        ASSERT_NE(listing, nullptr);
        // An open listing holds exactly one descriptor.
        EXPECT_EQ(OpenDescriptors(), before + 1);
        FoundEntry entry;
        listing->Next(entry); // left in the middle
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(DirFileSearch, IdentityFollowsLinks) {
    TempFolder t;
    WriteTestFile(t / "tree/sub/a.kpt", "x");
    // A link inside the tree that leads back to its top: a cycle.
    ASSERT_EQ(::symlink((t / "tree").c_str(), (t / "tree/sub/back").c_str()), 0);
    DirFileSearch search;
    // The identity belongs to the folder and not to its path, so a walk can compare identities to
    // notice that it has come back to a folder above.
    const auto top = search.IdentityOf(t / "tree");
    const auto sub = search.IdentityOf(t / "tree/sub");
    const auto back = search.IdentityOf(t / "tree/sub/back");
    ASSERT_TRUE(top && sub && back);
    EXPECT_EQ(*back, *top);
    EXPECT_NE(*sub, *top);
    // This path goes round the cycle twice, tree to sub to back and again, and ends at the top
    // with a trailing separator.
    EXPECT_EQ(search.IdentityOf(t / "tree/sub/back/sub/back/"), top);
    EXPECT_EQ(search.IdentityOf(t / "missing"), std::nullopt);

    auto listing = search.FindFirst(t / "tree/sub");
    ASSERT_NE(listing, nullptr);
    // The link is reported as a folder, so a recursive walk would enter it and needs the
    // identities to stop.
    EXPECT_TRUE(ListAll(*listing).at("back"));
}
