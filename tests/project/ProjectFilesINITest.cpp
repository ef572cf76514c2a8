// SPDX-License-Identifier: MIT
#include "project/ProjectFilesINI.h"

#include <gtest/gtest.h>

#include "ProjectFilesFixture.h"
#include "cad/Server.h"
#include "platform/TextEncoding.h"
#include "project/ReadWriteINIFile.h"
#include "standin/ProjectFileReader.h"
#include "support/EncodedText.h"

namespace {

// Exercises the INI form of project files: reading single values and whole sections, recognising
// Kaverel projects, and the edits that mark a project shared, move its workspace and name its
// included project. Tests write a project into the fixture's temporary folder, call the functions
// through the private-profile port, then read the result back through the same port or as raw
// bytes. The parameterised suites build on this class and take their inputs and expected results
// from tables. The last suite repeats the reads and edits in other encodings and line breaks, and
// compares them with what the server's reader sees.
class ProjectFilesINI : public ::testing::Test, public ProjectFilesFixture {};

// ReadIniSection appends to the list it is given, so this starts from an empty one and the result
// holds the section's entries alone, in file order.
std::vector<std::string> Section(platform::PrivateProfile &profile, const std::string &section,
                                 const std::string &path) {
    std::vector<std::string> entries;
    ReadIniSection(profile, section, path, entries);
    return entries;
}

// One project text with the two answers expected from it; an empty included means that no included
// project is found.
struct ReadCase {
    const char *name;
    std::string text;
    bool kaverel;
    std::string included;
};

class ProjectFilesINIReads : public ProjectFilesINI,
                             public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProjectFilesINIReads, AnswerFromTheNamedKeys) {
    const ReadCase &c = GetParam();
    const std::string path = Write("Project.kpj", c.text);
    EXPECT_EQ(IniIsKaverelProject(profile, path), c.kaverel);
    EXPECT_EQ(IniIncludedProject(profile, path), c.included);
}

// Longer than the 254 characters a value read gives back, so the LongValueCutTo254 case has
// something to cut.
const std::string Long300(300, 'p');

// The bytes of a literal, NULs included.
template <std::size_t N> std::string Bytes(const char (&text)[N]) {
    // N counts the literal's closing NUL, so N - 1 drops it. The explicit length keeps the inner
    // NULs: the Binary case gives 20 bytes, where building from a plain pointer would stop after
    // 8.
    return std::string(text, N - 1);
}

// Section and key names match in any case, but the value must be exactly "Kaverel". Of two
// sections with the same name the first decides, so Shared followed by Kaverel is not a Kaverel
// project. A key line without an equals sign reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFilesINIReads,
    ::testing::Values(
        ReadCase{"Exact", "[Project Defaults]\r\nMultiUser=Kaverel\r\n", true, ""},
        ReadCase{"NamesInOtherCase",
                 "[project defaults]\r\nmultiuser=Kaverel\r\n[INCLUDED PATH FILE]\r\n"
                 "included pathfile=/p/Lib.kpj\r\n",
                 true, "/p/Lib.kpj"},
        ReadCase{"ValueInOtherCase", "[Project Defaults]\r\nMultiUser=KAVEREL\r\n", false, ""},
        ReadCase{"SectionNameIsNotKeyName",
                 "[Included Pathfile]\r\nIncluded Pathfile=/p/Lib.kpj\r\n", false, ""},
        ReadCase{"DuplicateSectionsFirstCounts",
                 "[Project Defaults]\r\nMultiUser=Shared\r\n[Project Defaults]\r\n"
                 "MultiUser=Kaverel\r\n",
                 false, ""},
        ReadCase{"LongValueCutTo254",
                 "[Included Path File]\r\nIncluded Pathfile=" + Long300 + "\r\n", false,
                 std::string(254, 'p')},
        ReadCase{"LineWithoutEquals", "[Project Defaults]\r\nMultiUser\r\n", false, ""},
        ReadCase{"Empty", "", false, ""},
        ReadCase{"Binary", Bytes("\x89PNG\r\n\x1a\n\0\0\0\r[Project"), false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProjectFilesINI, ReadsOfAMissingFileGiveNothingAndCreateNothing) {
    const std::string path = temp / "Missing.kpj";
    // The entry put in beforehand shows that a failed section read leaves the caller's list as it
    // was, neither cleared nor extended.
    std::vector<std::string> entries{"kept"};
    ReadIniSection(profile, "Workspace", path, entries);
    EXPECT_EQ(entries, std::vector<std::string>{"kept"});
    EXPECT_EQ(ReadIniValue(profile, "Project Defaults", "MultiUser", path), "");
    EXPECT_FALSE(IniIsKaverelProject(profile, path));
    EXPECT_FALSE(files.FileExists(path));
}

TEST_F(ProjectFilesINI, SectionReadStopsAtTheEntryTheBufferCuts) {
    std::string text = "[Big]\r\n";
    std::vector<std::string> written;
    // Entries are 95 to 97 characters long, and one more each for the terminator brings the 400 to
    // 39090, well over the 32767 limit checked below. Counted that way, 335 whole entries fit
    // (32720).
    for (int i = 0; i < 400; ++i) {
        written.push_back("Key" + std::to_string(i) + "=" + std::string(90, 'v'));
        text += written.back() + "\r\n";
    }
    const std::string path = Write("Big.kpj", text);

    std::vector<std::string> entries{"first"};
    ReadIniSection(profile, "Big", path, entries);

    ASSERT_GT(entries.size(), 300u);
    // The 1 is the "first" entry put in beforehand; staying below 401 proves that the section
    // really was cut.
    ASSERT_LT(entries.size(), 1 + written.size());
    EXPECT_EQ(entries.front(), "first");
    // Whole entries only, in file order.
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i], written[i - 1]);
    // Adds one terminator to each entry, as the buffer needs it, and leaves out "first", which did
    // not come from the file.
    std::size_t total = 0;
    for (std::size_t i = 1; i < entries.size(); ++i)
        total += entries[i].size() + 1;
    EXPECT_LE(total, 32767u);
}

struct FirstEntryCase {
    std::vector<std::string> entries;
    std::string value;
};

// Only the first equals sign separates, so "Workspace=C:\a=b" gives "C:\a=b". An entry without one
// gives an empty value, and an empty key before it does no harm.
TEST(FirstEntryValue, IsTheTextAfterTheFirstEqualsOfTheFirstEntry) {
    const FirstEntryCase cases[] = {
        {{"Workspace=.\\", "Other=x"}, ".\\"},
        {{"Workspace=C:\\a=b"}, "C:\\a=b"},
        {{"Workspace="}, ""},
        {{"Workspace"}, ""},
        {{"=.\\ws"}, ".\\ws"},
    };
    // The failure message uses the first entry, so each case in the table needs at least one.
    for (const FirstEntryCase &c : cases)
        EXPECT_EQ(FirstEntryValue(c.entries), c.value) << c.entries.front();
}

// A try block is used because the failure's number matters as well as its type. ADD_FAILURE
// catches the run in which nothing is thrown.
TEST(FirstEntryValue, FailsOnAnEmptyList) {
    try {
        FirstEntryValue({});
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrIndexOutOfRange);
    }
}

struct WorkgroupCase {
    const char *name;
    const char *text;
    std::string folder;                   // Pennaroc_WS afterwards
    std::vector<std::string> searchPaths; // "Workgroup Search Paths" afterwards
    std::vector<std::string> workspace;   // "Workspace" afterwards
};

class ProjectFilesINIWorkgroup : public ProjectFilesINI,
                                 public ::testing::WithParamInterface<WorkgroupCase> {};

// The first Workspace entry supplies the folder, whatever its key is called. The search paths are
// compared as a whole section too, which shows that the other entries and their order survive.
TEST_P(ProjectFilesINIWorkgroup, MovesTheWorkspaceFolderToPennarocWS) {
    const WorkgroupCase &c = GetParam();
    const std::string path = Write("Project.kpj", c.text);
    IniSetWorkgroup(profile, path);
    EXPECT_EQ(ReadIniValue(profile, "Workgroup Search Paths", "Pennaroc_WS", path), c.folder);
    EXPECT_EQ(Section(profile, "Workgroup Search Paths", path), c.searchPaths);
    EXPECT_EQ(Section(profile, "Workspace", path), c.workspace);
    // The rest of the file stays.
    EXPECT_EQ(ReadIniValue(profile, "Project Defaults", "MultiUser", path), "Semi-Isolated");
}

// An existing Pennaroc_WS is replaced in its place, between Parts and Pump. The whole first
// Workspace section goes, including further entries such as Second=/x. With two such sections only
// the first is removed, so B=/second becomes visible afterwards. An entry without an equals sign
// still writes the key, with an empty value.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFilesINIWorkgroup,
    ::testing::Values(
        WorkgroupCase{"DotBackslash",
                      "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n[Workspace]\r\n"
                      "Workspace=.\\\r\n",
                      ".\\",
                      {"Pennaroc_WS=.\\"},
                      {}},
        WorkgroupCase{"EqualsInValue",
                      "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n[Workspace]\r\n"
                      "Workspace=/srv/a=b\r\nSecond=/x\r\n",
                      "/srv/a=b",
                      {"Pennaroc_WS=/srv/a=b"},
                      {}},
        WorkgroupCase{"WithoutEquals",
                      "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n[Workspace]\r\n"
                      "/srv/ws\r\n",
                      "",
                      {"Pennaroc_WS="},
                      {}},
        WorkgroupCase{"ExistingPennarocWSReplacedOthersKept",
                      "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n"
                      "[Workgroup Search Paths]\r\nParts=/srv/parts\r\nPennaroc_WS=/old\r\n"
                      "Pump=/srv/pump\r\n[workspace]\r\nWS=/srv/ws\r\n",
                      "/srv/ws",
                      {"Parts=/srv/parts", "Pennaroc_WS=/srv/ws", "Pump=/srv/pump"},
                      {}},
        WorkgroupCase{"DuplicateWorkspaceSections",
                      "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n[Workspace]\r\n"
                      "A=/first\r\n[Workspace]\r\nB=/second\r\n",
                      "/first",
                      {"Pennaroc_WS=/first"},
                      {"B=/second"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers a Workspace section that is empty and one that is absent. Comparing the file's full text
// shows that the failure comes before the first write, so no half-converted project is left
// behind.
TEST_F(ProjectFilesINI, SetWorkgroupWithoutWorkspaceEntriesFailsBeforeAnyChange) {
    for (const char *text : {"[Project Defaults]\r\nMultiUser=Shared\r\n[Workspace]\r\n",
                             "[Project Defaults]\r\nMultiUser=Shared\r\n"}) {
        const std::string path = Write("Project.kpj", text);
        EXPECT_THROW(IniSetWorkgroup(profile, path), platform::Failure);
        EXPECT_EQ(ReadTestFile(path), text);
    }
}

TEST_F(ProjectFilesINI, SetSharedAndSetIncludedProjectWriteTheirKeys) {
    const std::string path = Write("Project.kpj", "; kept comment\r\n[Workspace]\r\nWS=.\\\r\n");
    IniSetShared(profile, path);
    IniSetIncludedProject(profile, path, "/p/Temp$$$01.kpj");
    EXPECT_EQ(ReadIniValue(profile, "Project Defaults", "MultiUser", path), "Shared");
    EXPECT_EQ(IniIncludedProject(profile, path), "/p/Temp$$$01.kpj");
    EXPECT_EQ(Section(profile, "Workspace", path), std::vector<std::string>{"WS=.\\"});
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file still begins with its comment line.
    EXPECT_EQ(ReadTestFile(path).rfind("; kept comment\r\n", 0), 0u);
}

TEST_F(ProjectFilesINI, RefusedWriteIsNotAFailureAndChangesNothing) {
    const std::string text = "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n";
    const std::string path = Write("Project.kpj", text);
    MakeReadOnly(path);
    // The low-level write reports the refusal as 0. IniSetShared must then return normally, since
    // an exception would fail the test.
    EXPECT_EQ(WriteIniValue(profile, "Project Defaults", "MultiUser", "Shared", path), 0);
    IniSetShared(profile, path);
    EXPECT_EQ(ReadTestFile(path), text);
}

// An INI project in another encoding or with other line breaks: read as such by the program
// and the server, refused when Kaverel, and converted into a copy that stays in its encoding.
struct HostileIniCase {
    const char *name;
    std::string (*encode)(const std::string &crlfText);
    bool crlf; // the file keeps CR LF, so the converted copy's lines are known
};

// GoogleTest finds this by the argument's type and prints the case name in its messages, where it
// would otherwise print the raw bytes of the struct.
void PrintTo(const HostileIniCase &c, std::ostream *out) {
    *out << c.name;
}

// A file's encoding and its lines but the blank ones, which the platform's writer may add or
// drop between sections (the Win32 functions rewrite the whole file).
std::pair<platform::TextFileEncoding, std::vector<std::string>> FormOf(const std::string &bytes) {
    const platform::DecodedText text = platform::DecodeTextFile(bytes);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.Utf8.size();) {
        // The last line may have no break; find then gives npos, and the minimum turns that into
        // the end of the text. Without it, end + 2 would wrap round to 1 and the loop would not
        // finish. For "A\r\n\r\nB" the ends are 1, 3 and 6, giving A and B.
        const std::size_t end = std::min(text.Utf8.find("\r\n", at), text.Utf8.size());
        // An end equal to the start is a blank line, which is left out.
        if (end > at)
            lines.push_back(text.Utf8.substr(at, end - at));
        at = end + 2;
    }
    return {text.Encoding, lines};
}

class ProjectFilesINIEncodings : public ProjectFilesINI,
                                 public ::testing::WithParamInterface<HostileIniCase> {};

TEST_P(ProjectFilesINIEncodings, AreReadAndConvertedInTheirOwnForm) {
    const auto encode = GetParam().encode;
    const std::string kaverel = Write("Kaverel.kpj", encode("[Project Defaults]\r\n"
                                                            "MultiUser=Kaverel\r\n"));
    // The server's reader works on the same files and profile, so its answers can be set against
    // those of the INI functions, before and after the conversion.
    cad::ProjectFileReader server(files, profile, xml);
    EXPECT_TRUE(IniIsKaverelProject(profile, kaverel));
    EXPECT_EQ(server.Kind(kaverel), cad::KindKaverel);

    // A workspace that is absolute on this platform, so the server gives it as it is.
    const std::string workspace = temp / "ws";
    const std::string path = Write("Project.kpj", encode("[Project Defaults]\r\n"
                                                         "MultiUser=Semi-Isolated\r\n"
                                                         "[Workspace]\r\nWS=" +
                                                         workspace +
                                                         "\r\n"
                                                         "[Included Path File]\r\n"
                                                         "Included Pathfile=/srv/Lib.kpj\r\n"));
    // Reads before any edit, so the value comes from the encoded text as it was written and not
    // from a file already rewritten.
    EXPECT_EQ(IniIncludedProject(profile, path), "/srv/Lib.kpj");
    IniSetShared(profile, path);
    IniSetWorkgroup(profile, path);
    IniSetIncludedProject(profile, path, "/srv/Temp$$$01.kpj");
    if (GetParam().crlf) {
        // The expected text goes through the same encoder, so both the encoding and the lines must
        // agree. Workspace is gone, and the new Workgroup Search Paths section stands at the end.
        EXPECT_EQ(
            FormOf(ReadTestFile(path)),
            FormOf(encode("[Project Defaults]\r\nMultiUser=Shared\r\n[Included Path File]\r\n"
                          "Included Pathfile=/srv/Temp$$$01.kpj\r\n\r\n[Workgroup Search Paths]\r\n"
                          "Pennaroc_WS=" +
                          workspace + "\r\n")));
    }
    EXPECT_EQ(IniIncludedProject(profile, path), "/srv/Temp$$$01.kpj");
    EXPECT_EQ(server.Kind(path), cad::KindShared);
    // IniSetWorkgroup removed the Workspace section, so the server finds the folder only among the
    // search paths.
    EXPECT_EQ(server.Workspace(path), "");
    // Stops the test when the count is wrong, so that at(0) is not reached with an empty list.
    ASSERT_EQ(server.SearchPaths(path).size(), 1u);
    EXPECT_EQ(server.SearchPaths(path).at(0).Folder, workspace);
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in the case.
// The last two change the line breaks instead of the encoding, so FormOf, which splits at CR LF,
// is not applied to them.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFilesINIEncodings,
    ::testing::Values(
        HostileIniCase{"Utf8Mark", [](const std::string &t) { return "\xEF\xBB\xBF" + t; }, true},
        HostileIniCase{"Utf16LittleEndian",
                       [](const std::string &t) { return Utf16WithMark(t, false); }, true},
        HostileIniCase{"Utf16BigEndian",
                       [](const std::string &t) { return Utf16WithMark(t, true); }, true},
        HostileIniCase{"LoneCr", [](const std::string &t) { return WithLineBreaks(t, "\r"); },
                       false},
        HostileIniCase{"CrCrLf", [](const std::string &t) { return WithLineBreaks(t, "\r\r\n"); },
                       false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
