// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "support/HeldFolderLock.h"
#include "support/HostileFiles.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

namespace {

// Checks an ini-style store on real files in temporary folders: what a write changes, when it is
// refused, and what can still be read afterwards. A test prepares a file or folder, calls
// WriteString, then compares the raw bytes, the inode or the values read back through GetString.
// The store gets its file system at construction and the path with the call, so nothing ties an
// object to one file. The parameterized suites take their rows from a table below the test body,
// and the row's name becomes the test's name.
struct RefusalCase {
    const char *name;
    mode_t fileMode;
    mode_t folderMode;
};

class ProfileFileRefusal : public testing::TestWithParam<RefusalCase> {};

// Holds as root: the file system checks the mode bits itself.
TEST_P(ProfileFileRefusal, LeavesTheFileAsItWas) {
    TempFolder temp;
    const auto folder = temp / "project";
    const auto path = folder + "/project.kpj";
    const std::string before = "[Project Defaults]\r\nMultiUser=Single\r\n";
    WriteTestFile(path, before);
    // The modes are set after the content is written, because a folder of mode 0555 would keep an
    // ordinary user from creating the file in it.
    ASSERT_EQ(chmod(path.c_str(), GetParam().fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), GetParam().folderMode), 0);
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());

    // One call changes a value; the other passes neither key nor value, the form that in the
    // Windows profile API removes the whole section. Both must be refused.
    EXPECT_FALSE(ini.WriteString("Project Defaults", "MultiUser", "Shared", path));
    EXPECT_FALSE(ini.WriteString("Project Defaults", std::nullopt, std::nullopt, path));
    // The modes go back before the check: an ordinary user cannot read a file of mode 0200, nor
    // delete entries from a folder of mode 0555.
    chmod(folder.c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadTestFile(path), before);
    EXPECT_EQ(ini.GetString("Project Defaults", "MultiUser", "", 255, path), "Single");
}

// Each row takes one permission away: 0444 the file's write bit, 0200 its read bit, 0555 the
// folder's write bit. In the last row the file could still be overwritten in place, but a
// replacement needs a new entry in the folder, so the write has to fail.
INSTANTIATE_TEST_SUITE_P(Table, ProfileFileRefusal,
                         testing::Values(RefusalCase{"ReadOnlyFile", 0444, 0755},
                                         // never replaced by a file of the new entry alone
                                         RefusalCase{"UnreadableFile", 0200, 0755},
                                         RefusalCase{"ProtectedFolder", 0644, 0555}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProfileFile, WriteIntoAMissingFolderIsRefused) {
    TempFolder temp;
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    EXPECT_FALSE(ini.WriteString("A", "k", "v", temp / "gone/project.kpj"));
    // A refused write must not leave a newly made folder behind; access gives -1 when the path
    // does not exist.
    EXPECT_EQ(access((temp / "gone").c_str(), F_OK), -1);
}

TEST(ProfileFile, LeavesNoLockFileBesideTheProject) {
    TempFolder temp;
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    ASSERT_TRUE(ini.WriteString("A", "k", "v", temp / "project.kpj"));
    // The first write creates the file and the second changes it, so both paths are covered before
    // the folder is listed.
    ASSERT_TRUE(ini.WriteString("A", "k", "w", temp / "project.kpj"));
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(temp.Path()))
        names.push_back(entry.path().filename().string());
    // The whole listing is compared, so a leftover temporary file fails the test just as a lock
    // file would.
    EXPECT_EQ(names, std::vector<std::string>{"project.kpj"});
}

// A binary file of 10 MB without a single line break is read and edited without harm.
TEST(ProfileFile, HugeBinaryFileIsReadAsOneLine) {
    TempFolder temp;
    const auto path = temp / "blob.kpj";
    std::string blob(10 << 20, '\0');
    // Gives a fixed pattern of bytes from 0 to 250: i = 0 gives 7, i = 1 gives 138, i = 2 gives
    // 269 % 251 = 18. The values of LF and CR become 0, which leaves one line of 10,485,760 bytes.
    for (std::size_t i = 0; i < blob.size(); ++i) {
        const auto byte = (i * 131 + 7) % 251;
        blob[i] = static_cast<char>(byte == '\n' || byte == '\r' ? 0 : byte);
    }
    WriteTestFile(path, blob);
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());

    EXPECT_EQ(ini.GetString("A", "k", "none", 255, path), "none");
    EXPECT_EQ(ini.GetSection("A", 32767, path), "");
    ASSERT_TRUE(ini.WriteString("A", "k", "v", path));
    const auto after = ReadTestFile(path);
    // Only the front is compared, since the new section may be added behind the blob but no byte
    // of the blob may change.
    EXPECT_EQ(after.substr(0, blob.size()), blob);
    EXPECT_EQ(ini.GetString("A", "k", "none", 255, path), "v");
}

// Two programs editing one project file at once: each write is made on the file as the other
// left it.
TEST(ProfileFile, TwoProcessesWritingAtOnceLoseNothing) {
    TempFolder temp;
    const auto path = temp / "shared.kpj";
    constexpr int kWrites = 150;
    // Builds its own store in the process that runs it, so the two writers meet only at the file.
    // It returns how many writes were refused.
    auto writeAll = [&](const char *prefix) {
        platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
        int refused = 0;
        for (int i = 0; i < kWrites; ++i)
            refused +=
                !ini.WriteString("Keys", prefix + std::to_string(i), std::to_string(i), path);
        return refused;
    };

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs the rest of the test nor destroys its
    // copy of temp while the parent still writes. Its result travels in the exit status, as its
    // memory is not shared with the parent.
    if (child == 0)
        _exit(writeAll("child") == 0 ? 0 : 1);
    // The parent writes before it waits; waiting first would run the two loops one after the
    // other.
    const int refused = writeAll("parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(refused, 0);

    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    int lost = 0;
    // Looks up all 2 * 150 = 300 keys. A missing key reads as the empty default, which differs
    // from its number and so counts as lost.
    for (const char *prefix : {"child", "parent"})
        for (int i = 0; i < kWrites; ++i)
            lost += ini.GetString("Keys", prefix + std::to_string(i), "", 255, path) !=
                    std::to_string(i);
    EXPECT_EQ(lost, 0);
}

// A file replaced by rename has another inode than before, while one written in place keeps its
// own. Comparing inodes therefore shows a replacement even when the bytes are equal.
ino_t InodeOf(const std::string &path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

TEST(ProfileFile, AValueAlreadyThereIsNotWrittenAgain) {
    TempFolder temp;
    const auto path = temp / "server.ini";
    WriteTestFile(path, "[Server]\r\nReservationUser=anna\r\n");
    const ino_t before = InodeOf(path);
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    // Section and key are spelled in another case than in the file, so they must be matched
    // without regard to case before the values are compared.
    ASSERT_TRUE(ini.WriteString("server", "reservationuser", "anna", path));
    EXPECT_EQ(InodeOf(path), before);
    ASSERT_TRUE(ini.WriteString("Server", "ReservationUser", "bert", path));
    EXPECT_NE(InodeOf(path), before); // a change is an atomic replace
}

TEST(ProfileFile, AWriteWhoseLockIsNotHadInTimeIsRefused) {
    TempFolder temp;
    const auto path = temp / "project.kpj";
    const std::string before = "[A]\r\nk=1\r\n";
    WriteTestFile(path, before);
    // Takes the lock on the folder that holds the project, not on the file, and keeps it until the
    // test ends, so the write below cannot get it.
    const HeldFolderLock held(temp.Path());
    ASSERT_TRUE(held.Held());
    // The second argument bounds the wait for the lock; 50 ms keeps the test short.
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>(),
                              std::chrono::milliseconds(50));
    EXPECT_FALSE(ini.WriteString("A", "k", "2", path));
    EXPECT_EQ(ReadTestFile(path), before);
}

// Files of every line break: a write changes its one value, and every other value reads back
// as it was, without a stray CR.
struct LineBreakCase {
    const char *name;
    std::string file;
};

// GoogleTest finds this overload by argument lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const LineBreakCase &c, std::ostream *out) {
    *out << c.name;
}

class ProfileFileLineBreaks : public testing::TestWithParam<LineBreakCase> {};

TEST_P(ProfileFileLineBreaks, AWriteKeepsEveryOtherValue) {
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"B", "b2"}, {"C", "c1"}};
    auto expectedValue = [](const std::string &key) { return key + "value"; };
    // Each key starts from a fresh file, so a wrong value points to the edit of that one key. The
    // second write adds a key to the same section, which covers insertion as well as change.
    for (const auto &[section, key] : keys) {
        SCOPED_TRACE(section + "/" + key);
        TempFolder temp;
        const auto path = temp / "project.kpj";
        WriteTestFile(path, GetParam().file);
        platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
        ASSERT_TRUE(ini.WriteString(section, key, "new", path));
        ASSERT_TRUE(ini.WriteString(section, "added", "x", path));
        // With a2 edited, a2 must read "new" and b1 still "b1value". Comparing the key alone is
        // enough because no key name occurs in two sections.
        for (const auto &[otherSection, other] : keys)
            EXPECT_EQ(ini.GetString(otherSection, other, "none", 255, path),
                      other == key ? "new" : expectedValue(other))
                << ReadTestFile(path);
        EXPECT_EQ(ini.GetString(section, "added", "none", 255, path), "x");
    }
}

std::string Lines(const std::vector<std::string> &breaks) {
    const char *lines[] = {"[A]",        "a1=a1value", "a2=a2value", "",    "[B]",
                           "b1=b1value", "; note",     "b2=b2value", "[C]", "c1=c1value"};
    std::string file;
    for (std::size_t i = 0; i < std::size(lines); ++i)
        file += lines[i] + (i + 1 < std::size(lines) ? breaks[i % breaks.size()] : "");
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileFileLineBreaks,
    testing::Values(LineBreakCase{"Lf", Lines({"\n"})}, LineBreakCase{"CrLf", Lines({"\r\n"})},
                    LineBreakCase{"LoneCr", Lines({"\r"})},
                    LineBreakCase{"CrCrLf", Lines({"\r\r\n"})},
                    LineBreakCase{"Mixed", Lines({"\r\n", "\r", "\n", "\r\r\n"})},
                    LineBreakCase{"Utf16LoneCr", Utf16WithMark(Lines({"\r"}))}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
