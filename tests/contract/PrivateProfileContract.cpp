// SPDX-License-Identifier: MIT
// The private-profile port's contract, the same cases for every implementation.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"
#include "support/EncodedText.h"

using namespace std::string_literals;
using platform::PrivateProfile;

namespace {

using Act = std::function<std::string(PrivateProfile &, const std::string &path)>;

// Runs a table of cases against the private-profile port, each with the file's bytes, one call,
// and the answer and bytes expected afterwards. Get, Section and Write build that call as a lambda
// that copies its arguments, because the table outlives the temporaries it is built from. The test
// at the end writes the file, makes the port, runs the call and then compares both the answer and
// the file. On Linux a case's Mend, where it has one, replaces both expectations.
Act Get(std::string section, std::string key, std::string def = "none", std::size_t size = 255) {
    return [=](PrivateProfile &ini, const std::string &path) {
        return ini.GetString(section, key, def, size, path);
    };
}

// Gives the section's entries as one string with a NUL after each, so expected texts need the "s"
// suffix to keep their inner NULs. Text that does not fit is cut to size minus two units: "a=1",
// NUL, "b=2", NUL is 8 units and comes whole at size 10, loses its last NUL at 9 (7 units left)
// and also the "2" at 8 (6 units left).
Act Section(std::string section, std::size_t size = 32767) {
    return [=](PrivateProfile &ini, const std::string &path) {
        return ini.GetSection(section, size, path);
    };
}

// A key of nullopt deletes the whole section, a value of nullopt only the key. The bool becomes a
// word so that reads and writes share one result type. Deleting something that is not there still
// counts as "written".
Act Write(std::string section, std::optional<std::string> key, std::optional<std::string> value) {
    return [=](PrivateProfile &ini, const std::string &path) {
        return ini.WriteString(section, key, value, path) ? "written"s : "refused"s;
    };
}

// Where the Linux stand-in answers otherwise on purpose: its answer and why.
struct Mend {
    const char *why;
    std::string result;
    // nullopt means the file stays as before the call; it does not fall back to the after of the
    // case itself.
    std::optional<std::string> after;
};

// One row of the table. The fields are filled by position, so a new one belongs at the end with a
// default, as standIn has. A row where before and after are both nullopt demands that the call
// creates no file.
struct ProfileCase {
    const char *name;
    std::optional<std::string> before; // nullopt: no file
    Act act;
    std::string result;               // the platform's answer
    std::optional<std::string> after; // nullopt: as before (still missing when it was)
    std::optional<Mend> standIn = {}; // the Linux stand-in's answer where it differs
};

// The stand-in changes only the line it edits, so a user's file keeps its blanks, comments
// and line breaks; the platform's writer here writes the whole file anew.
constexpr const char *kKeepsLayout = "keeps every other line as it was";
// A line starting with ";" is a comment to the stand-in, as it is to the platform's section
// reads and to people; a key that would start one is refused everywhere.
constexpr const char *kCommentIsNoKey = "reads no key from a comment";

// The change from "a" to "b" at 150 shows where a cut falls: 254 characters are 150 "a" and 104
// "b". This string and kRich must stay above kCases, which copies them while the file's globals
// are initialized in order of definition.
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
    {"CommentIsNoKey",
     "[A]\r\n;k=1\r\n",
     Get("A", ";k"),
     "1",
     {},
     Mend{kCommentIsNoKey, "none", {}}},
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
    {"BufferCountsUtf16Units",
     "\xEF\xBB\xBF[A]\r\nk=\u00E4\u00F6\U0001F600\u00FC\r\n",
     Get("A", "k", "", 5),
     "\u00E4\u00F6\U0001F600",
     {}},
    {"BufferNeverCutsACharacter",
     "\xEF\xBB\xBF[A]\r\nk=\u00E4\u00F6\u00FC\r\n",
     Get("A", "k", "", 3),
     "\u00E4\u00F6",
     {}},
    {"SectionCutCountsUtf16Units",
     "\xEF\xBB\xBF[W]\r\na=\u00E4\u00F6\r\nb=2\r\n",
     Section("W", 6),
     "a=\u00E4\u00F6"s,
     {}},
    {"NamesThatAreNotUtf8NameNothing", "[A]\r\nk=1\r\n", Get("A\xFF", "k", "dflt"), "dflt", {}},
    {"SectionWithAUnitToSpare", "[W]\r\na=1\r\nb=2\r\n", Section("W", 10), "a=1\0b=2\0"s, {}},
    {"SectionWithoutAUnitToSpareIsCut", "[W]\r\na=1\r\nb=2\r\n", Section("W", 9), "a=1\0b=2"s, {}},
    {"SectionCutToSizeMinusTwo", "[W]\r\na=1\r\nb=2\r\n", Section("W", 8), "a=1\0b="s, {}},
    {"MissingSectionIsEmpty", "[A]\r\nk=1\r\n", Section("W"), "", {}},
    {"EmptySectionIsEmpty", "[W]\r\n; only a comment\r\n[A]\r\nk=1\r\n", Section("W"), "", {}},

    {"WriteCreatesTheFile",
     {},
     Write("Project Defaults", "MultiUser", "Shared"),
     "written",
     "[Project Defaults]\r\nMultiUser=Shared\r\n"},
    {"WriteAddsSectionAtTheEndWithTheFilesLineBreak", "[A]\na=1\n", Write("B", "k", "v"), "written",
     "[A]\r\na=1\r\n[B]\r\nk=v\r\n", Mend{kKeepsLayout, "written", "[A]\na=1\n\n[B]\nk=v\n"}},
    {"WriteAddsKeyAfterTheSectionsLastEntry", "[A]\r\na=1\r\n\r\n; about B\r\n[B]\r\n",
     Write("a", "b", "2"), "written", "[A]\r\na=1\r\n; about B\r\nb=2\r\n[B]\r\n",
     Mend{kKeepsLayout, "written", "[A]\r\na=1\r\nb=2\r\n\r\n; about B\r\n[B]\r\n"}},
    {"WriteReplacesTheFirstMatchingKey", "[a]\r\nKey = old\r\nkey=second\r\n",
     Write("A", "KEY", "new"), "written", "[a]\r\nKey=new\r\nkey=second\r\n"},
    {"WriteChangesTheFirstOfDuplicateSections", "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n",
     Write("A", "k", "9"), "written", "[A]\r\nk=9\r\n[B]\r\n[a]\r\nk=2\r\n"},
    {"WriteKeepsLinesWithoutEquals", "[W]\r\nbare\r\n", Write("W", "k", "v"), "written",
     "[W]\r\nbare\r\nk=v\r\n"},
    {"WriteAfterALastLineWithoutBreak", "[A]\r\na=1", Write("A", "b", "2"), "written",
     "[A]\r\na=1\r\nb=2\r\n", Mend{kKeepsLayout, "written", "[A]\r\na=1\r\nb=2"}},
    {"WriteKeepsEverythingAroundTheEdit", kRich, Write("PROJECT DEFAULTS", "multiuser", "Shared"),
     "written",
     "; Corvane project\r\n# made by hand\r\n[Project Defaults]\r\nMultiUser=Shared\r\n"
     "Other=x\r\n[Unknown Things]\r\nweird line without equals\r\n;MultiUser=Kaverel\r\n",
     Mend{kKeepsLayout, "written",
          "; Corvane project\r\n# made by hand\r\n\r\n[Project Defaults]\r\nMultiUser=Shared\r\n"
          "\tOther\t=\tx\r\n\r\n[Unknown Things]\r\nweird line without equals\r\n"
          ";MultiUser=Kaverel\r\n\r\n"}},
    {"WriteKeepsEachLinesOwnBreak", "[A]\r\na=1\nb=2\r\n", Write("A", "b", "3"), "written",
     "[A]\r\na=1\r\nb=3\r\n", Mend{kKeepsLayout, "written", "[A]\r\na=1\nb=3\r\n"}},
    {"NullKeyDeletesTheSection",
     "[A]\r\na=1\r\n\r\n[Workspace]\r\nWorkspace=.\\\r\nx=2\r\n\r\n; next\r\n[B]\r\nb=1\r\n",
     Write("workspace", std::nullopt, std::nullopt), "written", "[A]\r\na=1\r\n[B]\r\nb=1\r\n",
     Mend{kKeepsLayout, "written", "[A]\r\na=1\r\n\r\n; next\r\n[B]\r\nb=1\r\n"}},
    {"NullKeyDeletesTheLastSection", "[A]\r\na=1\r\n\r\n[W]\r\nw=1\r\n",
     Write("W", std::nullopt, std::nullopt), "written", "[A]\r\na=1\r\n",
     Mend{kKeepsLayout, "written", "[A]\r\na=1\r\n\r\n"}},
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
     "[A]\r\na=1\r\n[B]\r\nk=v\r\n", Mend{kKeepsLayout, "written", "[A]\ra=1\r\r[B]\rk=v\r"}},
    {"WriteKeyAfterALastLoneCr", "[A]\r\na=1\r", Write("A", "b", "2"), "written",
     "[A]\r\na=1\r\nb=2\r\n", Mend{kKeepsLayout, "written", "[A]\r\na=1\rb=2\r\n"}},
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
    {"WriteIntoACutUtf16File", Utf16WithMark("[A]\r\nk=1\r\n") + "x", Write("A", "k", "2"),
     "written", Utf16WithMark("[A]\r\nk=2\r\nx\r\n"),
     // The platform reads the odd last byte as a character of a line of its own.
     Mend{"never rewrites a file that would not convert back unchanged", "refused", {}}},
    {"ValueWithLineBreakRefused", "[A]\r\na=1\r\n", Write("A", "a", "x\r\n[Evil]"), "refused", {}},
    {"KeyThatWouldReadAsCommentRefused", "[A]\r\na=1\r\n", Write("A", ";a", "1"), "refused", {}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProfileCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ProfileCase &c, std::ostream *out) {
    *out << c.name;
}

// Holds no state: folder, file and port are made in the test body, so no case sees what another
// wrote.
class PrivateProfileContract : public testing::TestWithParam<ProfileCase> {};

TEST_P(PrivateProfileContract, AnswersAsThePlatform) {
    const auto &c = GetParam();
    ContractFolder temp;
    const auto path = temp / "project.kpj";
    // Without before the file is never created, and the call meets a path that does not exist.
    if (c.before)
        PutFile(path, *c.before);
    const auto ini = MakePrivateProfile();

    // Elsewhere the same row is held to the platform's own answer, so a Mend never loosens the
    // check there.
    const bool mended = c.standIn && CheckedPlatform() == Platform::Linux;
    // mended is true only when standIn has a value, which is what makes the dereferences here and
    // below valid. The trace names whose answer was expected when a check fails.
    SCOPED_TRACE(mended ? std::string("the Linux stand-in ") + c.standIn->why : "the platform");
    // The call happens inside this expectation, so it must come before the file is read back
    // below.
    EXPECT_EQ(c.act(*ini, path), mended ? c.standIn->result : c.result);
    const auto after = mended ? c.standIn->after : c.after;
    const auto expected = after ? after : c.before;
    // With neither after nor before the expected text is "<missing>", the answer FileBytes has to
    // give for a file that is not there. This is how NullValueOnMissingFileCreatesNothing notices
    // a file made by mistake.
    EXPECT_EQ(FileBytes(path), expected.value_or("<missing>"));
}

// The name becomes part of the test's name, so each must be unique and made of letters and digits
// only; GoogleTest stops on a duplicate.
INSTANTIATE_TEST_SUITE_P(Cases, PrivateProfileContract, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
