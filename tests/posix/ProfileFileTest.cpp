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
using platform::PrivateProfile;
using Act = std::function<std::string(PrivateProfile &, const std::string &path)>;

namespace {

Act Get(std::string section, std::string key, std::string def = "none", std::size_t size = 255) {
    return [=](PrivateProfile &ini, const std::string &path) {
        return ini.GetString(section, key, def, size, path);
    };
}

Act Section(std::string section, std::size_t size = 32767) {
    return [=](PrivateProfile &ini, const std::string &path) {
        return ini.GetSection(section, size, path);
    };
}

Act Write(std::string section, std::optional<std::string> key, std::optional<std::string> value) {
    return [=](PrivateProfile &ini, const std::string &path) {
        return ini.WriteString(section, key, value, path) ? "written"s : "refused"s;
    };
}

struct ProfileCase {
    const char *name;
    std::optional<std::string> before; // nullopt: no file
    Act act;
    std::string result;
    std::optional<std::string> after; // nullopt: as before (still missing when it was)
};

const std::string kValue300 = std::string(150, 'a') + std::string(150, 'b');

// A project file with everything a write must keep around the line it changes.
const std::string kRich = "; Corvane project\r\n"
                          "# made by hand\r\n"
                          "\r\n"
                          "[Project Defaults]\r\n"
                          "  MultiUser = Single   \r\n"
                          "\tOther\t=\tx\r\n"
                          "\r\n"
                          "[Unknown Things]\r\n"
                          "weird line without equals\r\n"
                          ";MultiUser=Kaverel\r\n"
                          "\r\n";

const ProfileCase kCases[] = {
    {"NamesMatchInAnyCase",
     "[project defaults]\r\nmultiuser=Kaverel\r\n",
     Get("Project Defaults", "MultiUser"),
     "Kaverel",
     {}},
    {"MissingFileGivesDefault", {}, Get("A", "k"), "none", {}},
    {"MissingSectionGivesDefault", "[B]\r\nk=1\r\n", Get("A", "k"), "none", {}},
    {"MissingKeyGivesDefault", "[A]\r\nj=1\r\n", Get("A", "k"), "none", {}},
    {"EmptyValueIsNotTheDefault", "[A]\r\nk=\r\n", Get("A", "k"), "", {}},
    {"BufferCutsTo254",
     "[Included Path File]\r\nIncluded Pathfile=" + kValue300 + "\r\n",
     Get("Included Path File", "Included Pathfile", ""),
     kValue300.substr(0, 254),
     {}},
    {"BlanksAroundKeyAndValueDropped", "[A]\r\n  k  =  v w  \r\n", Get("A", "K"), "v w", {}},
    {"QuotesDropped", "[A]\r\nk=\"  spaced  \"\r\n", Get("A", "k"), "  spaced  ", {}},
    {"EqualsInsideValueKept", "[W]\r\nk=a=b\r\n", Get("W", "k"), "a=b", {}},
    {"CommentIsNoKey", "[A]\r\n;k=1\r\n", Get("A", ";k"), "none", {}},
    {"FirstOfDuplicateSectionsRead",
     "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\nj=3\r\n",
     Get("A", "j"),
     "none",
     {}},
    {"FirstOfDuplicateKeysRead", "[A]\r\nk=1\r\nK=2\r\n", Get("A", "k"), "1", {}},

    {"SectionInFileOrderWithNuls",
     "[A]\r\nx=0\r\n[Workspace]\r\nb=2\r\n; note\r\n  a = 1 \r\n\r\nbare line\r\nc=x=y\r\n"
     "[B]\r\nz=9\r\n",
     Section("workspace"),
     "b=2\0a=1\0bare line\0c=x=y\0"s,
     {}},
    {"SectionKeepsQuotes", "[W]\r\nk=\".\\\"\r\n", Section("W"), "k=\".\\\"\0"s, {}},
    {"SectionThatFitsExactly", "[W]\r\na=1\r\nb=2\r\n", Section("W", 9), "a=1\0b=2\0"s, {}},
    {"SectionCutToSizeMinusTwo", "[W]\r\na=1\r\nb=2\r\n", Section("W", 8), "a=1\0b="s, {}},
    {"MissingSectionIsEmpty", "[A]\r\nk=1\r\n", Section("W"), "", {}},
    {"EmptySectionIsEmpty", "[W]\r\n; only a comment\r\n[A]\r\nk=1\r\n", Section("W"), "", {}},

    {"WriteCreatesTheFile",
     {},
     Write("Project Defaults", "MultiUser", "Shared"),
     "written",
     "[Project Defaults]\r\nMultiUser=Shared\r\n"},
    {"WriteAddsSectionAtTheEndWithTheFilesLineBreak", "[A]\na=1\n", Write("B", "k", "v"), "written",
     "[A]\na=1\n\n[B]\nk=v\n"},
    {"WriteAddsKeyAfterTheSectionsLastEntry", "[A]\r\na=1\r\n\r\n; about B\r\n[B]\r\n",
     Write("a", "b", "2"), "written", "[A]\r\na=1\r\nb=2\r\n\r\n; about B\r\n[B]\r\n"},
    {"WriteReplacesTheFirstMatchingKey", "[a]\r\nKey = old\r\nkey=second\r\n",
     Write("A", "KEY", "new"), "written", "[a]\r\nKey=new\r\nkey=second\r\n"},
    {"WriteChangesTheFirstOfDuplicateSections", "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n",
     Write("A", "k", "9"), "written", "[A]\r\nk=9\r\n[B]\r\n[a]\r\nk=2\r\n"},
    {"WriteKeepsLinesWithoutEquals", "[W]\r\nbare\r\n", Write("W", "k", "v"), "written",
     "[W]\r\nbare\r\nk=v\r\n"},
    {"WriteAfterALastLineWithoutBreak", "[A]\r\na=1", Write("A", "b", "2"), "written",
     "[A]\r\na=1\r\nb=2"},
    {"WriteKeepsEverythingAroundTheEdit", kRich, Write("PROJECT DEFAULTS", "multiuser", "Shared"),
     "written",
     "; Corvane project\r\n# made by hand\r\n\r\n[Project Defaults]\r\nMultiUser=Shared\r\n"
     "\tOther\t=\tx\r\n\r\n[Unknown Things]\r\nweird line without equals\r\n"
     ";MultiUser=Kaverel\r\n\r\n"},
    {"WriteKeepsEachLinesOwnBreak", "[A]\r\na=1\nb=2\r\n", Write("A", "b", "3"), "written",
     "[A]\r\na=1\nb=3\r\n"},
    {"NullKeyDeletesTheSection",
     "[A]\r\na=1\r\n\r\n[Workspace]\r\nWorkspace=.\\\r\nx=2\r\n\r\n; next\r\n[B]\r\nb=1\r\n",
     Write("workspace", std::nullopt, std::nullopt), "written",
     "[A]\r\na=1\r\n\r\n; next\r\n[B]\r\nb=1\r\n"},
    {"NullKeyDeletesTheLastSection", "[A]\r\na=1\r\n\r\n[W]\r\nw=1\r\n",
     Write("W", std::nullopt, std::nullopt), "written", "[A]\r\na=1\r\n\r\n"},
    {"NullKeyOnMissingSectionChangesNothing",
     "[A]\r\na=1\r\n",
     Write("W", std::nullopt, std::nullopt),
     "written",
     {}},
    {"NullValueDeletesTheKey", "[A]\r\na=1\r\nB = 2\r\nc=3\r\n", Write("A", "b", std::nullopt),
     "written", "[A]\r\na=1\r\nc=3\r\n"},
    {"NullValueOnMissingFileCreatesNothing", {}, Write("A", "b", std::nullopt), "written", {}},
    {"LoneCrEndsALine", "[A]\rk=1\rj=2\r", Get("A", "j"), "2", {}},
    {"CrCrLfEndsALineAndABlankOne", "[A]\r\r\nk=v\r\r\n", Get("A", "k"), "v", {}},
    {"SectionOfCrLines", "[W]\ra=1\rb=2\r[B]\rc=3", Section("W"), "a=1\0b=2\0"s, {}},
    {"HashLineIsAnEntry", "[A]\r\n#k=1\r\n", Get("A", "#k"), "1", {}},
    {"HashLineInASection", "[W]\r\n#a=1\r\n;b=2\r\n", Section("W"), "#a=1\0"s, {}},
    {"Utf8MarkBeforeTheFirstSection",
     "\xEF\xBB\xBF[Project Defaults]\r\nMultiUser=Kaverel\r\n",
     Get("Project Defaults", "MultiUser"),
     "Kaverel",
     {}},
    {"Utf16LittleEndian",
     Utf16WithMark("[Project Defaults]\r\nMultiUser=Kaverel\r\n"),
     Get("Project Defaults", "MultiUser"),
     "Kaverel",
     {}},
    {"Utf16BigEndian",
     Utf16WithMark("[Project Defaults]\r\nMultiUser=Kaverel\r\n", true),
     Get("Project Defaults", "MultiUser"),
     "Kaverel",
     {}},

    {"WriteAfterLoneCrLines", "[A]\ra=1\r", Write("B", "k", "v"), "written",
     "[A]\ra=1\r\r[B]\rk=v\r"},
    {"WriteKeyAfterALastLoneCr", "[A]\r\na=1\r", Write("A", "b", "2"), "written",
     "[A]\r\na=1\rb=2\r\n"},
    {"WriteOfAKeyStartingWithHash", "[A]\r\n", Write("A", "#k", "1"), "written", "[A]\r\n#k=1\r\n"},
    {"WriteOfTheValueAlreadyThereLeavesTheFile",
     "[A]\r\n  k =  v \r\nq=\"w\"\r\n",
     Write("a", "K", "v"),
     "written",
     {}},
    {"WriteOfAQuotedValueAlreadyThereLeavesTheFile",
     "[A]\r\nq=\"w\"\r\n",
     Write("A", "q", " \"w\""),
     "written",
     {}},
    {"WriteKeepsTheUtf8Mark", "\xEF\xBB\xBF[A]\r\nk=1\r\n", Write("A", "k", "\u00FC"), "written",
     "\xEF\xBB\xBF[A]\r\nk=\u00FC\r\n"},
    {"WriteKeepsUtf16", Utf16WithMark("[A]\r\nk=1\r\n"), Write("A", "j", "\u00FC"), "written",
     Utf16WithMark("[A]\r\nk=1\r\nj=\xFC\r\n")}, // U+00FC is the one unit FC 00
    {"WriteOfTextNotUtf8IntoUtf16Refused",
     Utf16WithMark("[A]\r\nk=1\r\n"),
     Write("A", "k", "\xFF"),
     "refused",
     {}},
    {"WriteIntoACutUtf16FileRefused",
     Utf16WithMark("[A]\r\nk=1\r\n") + "x",
     Write("A", "k", "2"),
     "refused",
     {}},
    {"ValueWithLineBreakRefused", "[A]\r\na=1\r\n", Write("A", "a", "x\r\n[Evil]"), "refused", {}},
    {"KeyThatWouldReadAsCommentRefused", "[A]\r\na=1\r\n", Write("A", ";a", "1"), "refused", {}},
};

void PrintTo(const ProfileCase &c, std::ostream *out) {
    *out << c.name;
}

class ProfileFileCases : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileFileCases, BehavesAsThePlatform) {
    const auto &c = GetParam();
    TempFolder temp;
    const auto path = temp / "project.kpj";
    if (c.before)
        WriteTestFile(path, *c.before);
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());

    EXPECT_EQ(c.act(ini, path), c.result);
    const auto expected = c.after ? c.after : c.before;
    ASSERT_EQ(access(path.c_str(), F_OK) == 0, expected.has_value());
    if (expected) {
        EXPECT_EQ(ReadTestFile(path), *expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileFileCases, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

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
    ASSERT_EQ(chmod(path.c_str(), GetParam().fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), GetParam().folderMode), 0);
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());

    EXPECT_FALSE(ini.WriteString("Project Defaults", "MultiUser", "Shared", path));
    EXPECT_FALSE(ini.WriteString("Project Defaults", std::nullopt, std::nullopt, path));
    chmod(folder.c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadTestFile(path), before);
    EXPECT_EQ(ini.GetString("Project Defaults", "MultiUser", "", 255, path), "Single");
}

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
    EXPECT_EQ(access((temp / "gone").c_str(), F_OK), -1);
}

TEST(ProfileFile, LeavesNoLockFileBesideTheProject) {
    TempFolder temp;
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    ASSERT_TRUE(ini.WriteString("A", "k", "v", temp / "project.kpj"));
    ASSERT_TRUE(ini.WriteString("A", "k", "w", temp / "project.kpj"));
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(temp.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"project.kpj"});
}

// A binary file of 10 MB without a single line break is read and edited without harm.
TEST(ProfileFile, HugeBinaryFileIsReadAsOneLine) {
    TempFolder temp;
    const auto path = temp / "blob.kpj";
    std::string blob(10 << 20, '\0');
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
    EXPECT_EQ(after.substr(0, blob.size()), blob);
    EXPECT_EQ(ini.GetString("A", "k", "none", 255, path), "v");
}

// Two programs editing one project file at once: each write is made on the file as the other
// left it.
TEST(ProfileFile, TwoProcessesWritingAtOnceLoseNothing) {
    TempFolder temp;
    const auto path = temp / "shared.kpj";
    constexpr int kWrites = 150;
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
    if (child == 0)
        _exit(writeAll("child") == 0 ? 0 : 1);
    const int refused = writeAll("parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(refused, 0);

    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    int lost = 0;
    for (const char *prefix : {"child", "parent"})
        for (int i = 0; i < kWrites; ++i)
            lost += ini.GetString("Keys", prefix + std::to_string(i), "", 255, path) !=
                    std::to_string(i);
    EXPECT_EQ(lost, 0);
}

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
    const HeldFolderLock held(temp.Path());
    ASSERT_TRUE(held.Held());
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

void PrintTo(const LineBreakCase &c, std::ostream *out) {
    *out << c.name;
}

class ProfileFileLineBreaks : public testing::TestWithParam<LineBreakCase> {};

TEST_P(ProfileFileLineBreaks, AWriteKeepsEveryOtherValue) {
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"B", "b2"}, {"C", "c1"}};
    auto expectedValue = [](const std::string &key) { return key + "value"; };
    for (const auto &[section, key] : keys) {
        SCOPED_TRACE(section + "/" + key);
        TempFolder temp;
        const auto path = temp / "project.kpj";
        WriteTestFile(path, GetParam().file);
        platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
        ASSERT_TRUE(ini.WriteString(section, key, "new", path));
        ASSERT_TRUE(ini.WriteString(section, "added", "x", path));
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
