// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>

#include "standin/SettledFile.h"
#include "support/TempFolder.h"

namespace {

std::int64_t ChangedNs(const std::string &path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

} // namespace

// What was read may be kept only once the file's last change is SettledNs behind the clock,
// and only while its status stays the one taken.
TEST(SettledFile, KeptOnlyForASettledFileWhoseStatusStands) {
    TempFolder temp;
    const std::string path = temp / "file.ini";
    WriteTestFile(path, "one");
    std::int64_t now = 0;
    cad::SettledFile file([&] { return now; });
    const std::int64_t changed = ChangedNs(path);

    now = changed + cad::SettledFile::SettledNs - 1;
    EXPECT_FALSE(file.Unchanged(path)); // nothing taken before
    EXPECT_FALSE(file.Settled());
    EXPECT_TRUE(file.Unchanged(path));
    EXPECT_FALSE(file.Settled());

    now = changed + cad::SettledFile::SettledNs + 1;
    EXPECT_TRUE(file.Unchanged(path));
    EXPECT_TRUE(file.Settled());
    file.Forget();
    EXPECT_FALSE(file.Unchanged(path));
    EXPECT_TRUE(file.Settled());

    WriteTestFile(path, "three");
    now = ChangedNs(path) + cad::SettledFile::SettledNs - 1;
    EXPECT_FALSE(file.Unchanged(path));
    EXPECT_FALSE(file.Settled());
    EXPECT_FALSE(file.Unchanged(temp / "missing.ini"));
    EXPECT_FALSE(file.Unchanged(temp / "missing.ini"));
    EXPECT_FALSE(file.Settled());
}
