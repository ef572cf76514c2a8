// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/RegFileHive.h"
#include "support/HostileFiles.h"
#include "support/TempFolder.h"

using namespace std::string_literals;
using platform::RegType;
using platform::RegValue;

namespace {

// Checks a registry hive kept as a text file in the registry editor's export format: typed reads,
// edits of single lines, damaged input, encodings and writes from two processes. Tests put a text
// into the Hive fixture, call SetValue, CreateKey or QueryValue, then compare typed values or the
// raw bytes of the file. Keys are given relative to the current user's root, which the file spells
// out in its headers. A value that is not found comes back as an empty optional, while a refused
// write throws platform::Failure. Several tests search the sample export for exact lines, so a
// change to it must be carried into their expectations.
const std::string kFileKey =
    R"(Software\Tessold\Corvane\RegistryVersion12.0\System\Preferences\File)";

// A hive as the registry editor exports it, with values of every kind and a wrapped line.
const std::string kExported = "Windows Registry Editor Version 5.00\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Tessold]\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\" +
                              kFileKey +
                              "]\r\n"
                              "\"EnableSharedSemiIsolatedCreate\"=dword:0000002a\r\n"
                              "\"Path\"=\"C:\\\\Corvane \\\"R2008\\\"\"\r\n"
                              "@=\"default\"\r\n"
                              "\"Blob\"=hex:01,02,03,04,\\\r\n"
                              "  05,06,07,08\r\n"
                              "\"Expand\"=hex(2):25,00,41,00,00,00\r\n"
                              "\"Wide\"=hex(4):2a,00,00,00,00,00,00,00\r\n"
                              "\r\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Tessold\\Machine]\r\n"
                              "\"Machine\"=dword:00000001\r\n"
                              "\r\n";

// Builds a value from a type and raw bytes, for cases that the Dword and Text factories do not
// express, such as a Dword of eight bytes.
RegValue Typed(RegType type, std::vector<std::uint8_t> data) {
    RegValue value;
    value.Type = type;
    value.Data = std::move(data);
    return value;
}

// The order of the members matters: path is built from temp and hive from path. Destruction runs
// the other way, so the temporary folder outlives the hive that works in it.
struct Hive {
    TempFolder temp;
    // Lies two folders deep, and a Hive without text creates neither of them, so the first write
    // has to.
    std::string path = temp / "home/registry/HKCU.reg";
    platform::RegFileHive hive{path, std::make_shared<platform::LocalFileSystem>()};

    // Without a text there is no file at all, which is a different start from an empty file. The
    // text is written after the hive member is built, so the tests rely on the file being read at
    // a later call and not in the constructor.
    explicit Hive(const std::optional<std::string> &text = std::nullopt) {
        if (text)
            WriteTestFile(path, *text);
    }
};

struct QueryCase {
    const char *name;
    std::string key;
    std::string value;
    // Empty when the lookup must find nothing.
    std::optional<RegValue> expected;
};

class RegFileHiveQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(RegFileHiveQuery, ReadsTheExportFormat) {
    Hive h(kExported);
    const auto &c = GetParam();
    const auto found = h.hive.QueryValue(c.key, c.value);
    // Stops the test when only one side has a value, so the block below can dereference both.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        EXPECT_EQ(found->Type, c.expected->Type);
        EXPECT_EQ(found->Data, c.expected->Data);
    }
}

// The sample's dword:0000002a is 42. An empty value name asks for the @ line. Type 2 has no type
// of its own here and comes back as Other with its bytes untouched. Type 4 with eight bytes stays
// a Dword of eight bytes and is not cut to four. The last row asks for a path that the file has
// only under HKEY_LOCAL_MACHINE, so it must not be found.
INSTANTIATE_TEST_SUITE_P(
    Table, RegFileHiveQuery,
    testing::Values(
        QueryCase{"Dword", kFileKey, "EnableSharedSemiIsolatedCreate", RegValue::Dword(42)},
        QueryCase{"NamesInAnyCase",
                  R"(SOFTWARE\tessold\corvane\registryversion12.0\system\preferences\file)",
                  "enablesharedsemiisolatedcreate", RegValue::Dword(42)},
        QueryCase{"KeyWithDoubledSeparators",
                  R"(\Software\\Tessold\Corvane\RegistryVersion12.0\System\Preferences\File\)",
                  "EnableSharedSemiIsolatedCreate", RegValue::Dword(42)},
        QueryCase{"EscapedString", kFileKey, "Path", RegValue::Text("C:\\Corvane \"R2008\"")},
        QueryCase{"DefaultValue", kFileKey, "", RegValue::Text("default")},
        QueryCase{"WrappedBinary", kFileKey, "Blob",
                  Typed(RegType::Binary, {1, 2, 3, 4, 5, 6, 7, 8})},
        QueryCase{"OtherType", kFileKey, "Expand", Typed(RegType::Other, {0x25, 0, 0x41, 0, 0, 0})},
        QueryCase{"DwordTypeOfEightBytes", kFileKey, "Wide",
                  Typed(RegType::Dword, {0x2a, 0, 0, 0, 0, 0, 0, 0})},
        QueryCase{"MissingValue", kFileKey, "Missing", std::nullopt},
        QueryCase{"OtherRootIsNotCurrentUser", R"(Software\Tessold\Machine)", "Machine",
                  std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RegFileHive, KnowsKeysAndTheirParents) {
    Hive h(kExported);
    EXPECT_TRUE(h.hive.KeyExists(kFileKey));
    // This key has no header of its own in the sample; it exists because a deeper key does.
    EXPECT_TRUE(h.hive.KeyExists(R"(software\tessold\corvane)"));
    // The empty path is the root itself.
    EXPECT_TRUE(h.hive.KeyExists(""));
    // Key names are compared part by part, so the beginning of "Tessold" is not a key.
    EXPECT_FALSE(h.hive.KeyExists(R"(Software\Tess)"));
    EXPECT_FALSE(h.hive.KeyExists(R"(Software\Tessold\Machine)"));
}

TEST(RegFileHive, WriteChangesOnlyItsLineAndKeepsTheFirstSpelling) {
    Hive h(kExported);
    // Key and value are found in any case, but the file must keep the spelling it already has.
    h.hive.SetValue(R"(software\TESSOLD\corvane\registryversion12.0\system\preferences\file)",
                    "ENABLESHAREDSEMIISOLATEDCREATE", RegValue::Dword(1));
    h.hive.SetValue(kFileKey, "Added", RegValue::Text("a\\b"));

    // The expected text is the sample with two edits, so any other byte that changes fails the
    // comparison.
    auto expected = kExported;
    const std::string old = "\"EnableSharedSemiIsolatedCreate\"=dword:0000002a";
    expected.replace(expected.find(old), old.size(),
                     "\"EnableSharedSemiIsolatedCreate\"=dword:00000001");
    const std::string wide = "\"Wide\"=hex(4):2a,00,00,00,00,00,00,00\r\n";
    // A new value goes behind the last value of its key, ahead of the blank line that closes the
    // block. The backslash is doubled in the file: a\b is stored as a\\b.
    expected.insert(expected.find(wide) + wide.size(), "\"Added\"=\"a\\\\b\"\r\n");
    EXPECT_EQ(ReadTestFile(h.path), expected);
}

TEST(RegFileHive, FirstWriteMakesTheFolderAndAFileInExportFormat) {
    Hive h;
    h.hive.SetValue(R"(Software\A)", "v", RegValue::Dword(42));
    h.hive.SetValue(R"(Software\B)", "bin", Typed(RegType::Binary, {0xde, 0xad}));
    h.hive.CreateKey(R"(software)"); // exists as the parent: nothing to write
    h.hive.CreateKey(R"(Software\C\D)");
    // Each new key is a header with its values and a closing blank line, and 42 is written as
    // eight hex digits, 0000002a. Creating Software\C\D writes one header for the deepest key and
    // none for Software\C.
    EXPECT_EQ(ReadTestFile(h.path), "Windows Registry Editor Version 5.00\r\n"
                                    "\r\n"
                                    "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                                    "\"v\"=dword:0000002a\r\n"
                                    "\r\n"
                                    "[HKEY_CURRENT_USER\\Software\\B]\r\n"
                                    "\"bin\"=hex:de,ad\r\n"
                                    "\r\n"
                                    "[HKEY_CURRENT_USER\\Software\\C\\D]\r\n"
                                    "\r\n");
    EXPECT_TRUE(h.hive.KeyExists(R"(Software\c\d)"));
}

struct DamagedCase {
    const char *name;
    std::string before;
    std::string good; // the one value that parses, "good" under Software\A
};

class RegFileHiveDamaged : public testing::TestWithParam<DamagedCase> {};

// A damaged hive gives what parses and a write keeps every line it could not parse.
TEST_P(RegFileHiveDamaged, ReadsWhatParsesAndKeepsTheRest) {
    const auto &c = GetParam();
    Hive h(c.before);
    const auto good = h.hive.QueryValue(R"(Software\A)", "good");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->Data, RegValue::Dword(5).Data);
    // In the first row zz is not a number, the open string lacks its closing quote, 123456789 has
    // nine digits where a dword has eight, and a hex list contains zz. The second row has none of
    // these names, so they are simply missing there.
    for (const char *broken : {"bad", "open", "toolong", "nohex"})
        EXPECT_FALSE(h.hive.QueryValue(R"(Software\A)", broken).has_value()) << broken;

    h.hive.SetValue(R"(Software\Z)", "new", RegValue::Dword(1));
    const auto after = ReadTestFile(h.path);
    // Everything up to the old end must be unchanged, so the new key can only follow it. The first
    // row ends without a line break, and the new header must still start on a line of its own.
    EXPECT_EQ(after.substr(0, c.before.size()), c.before);
    EXPECT_EQ(h.hive.QueryValue(R"(Software\Z)", "new")->Data, RegValue::Dword(1).Data);
}

// The s suffix applies to the whole run of joined literals and keeps the zero bytes; as plain C
// strings they would end at the first one. "\x7f" stands apart from "ELF" because a hex escape
// would take the E as another digit. The bytes ff fe come at the end of the second text, where
// they are junk and not a byte order mark.
INSTANTIATE_TEST_SUITE_P(Table, RegFileHiveDamaged,
                         testing::Values(DamagedCase{"BrokenLines",
                                                     "Windows Registry Editor Version 5.00\r\n\r\n"
                                                     "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                                                     "\"bad\"=dword:zz\r\n"
                                                     "\"open\"=\"no end\r\n"
                                                     "garbage \x01\x02 line\r\n"
                                                     "[broken header\r\n"
                                                     "\"toolong\"=dword:123456789\r\n"
                                                     "\"nohex\"=hex:1,zz\r\n"
                                                     "\0\0\0\r\n"s
                                                     "\"good\"=dword:00000005",
                                                     "good"},
                                         DamagedCase{"NoHeaderAndBinaryJunk",
                                                     "\x7f"
                                                     "ELF\x02\x01\x01\0\0\0\n"s
                                                     "[HKEY_CURRENT_USER\\Software\\A]\n"
                                                     "\"good\"=dword:00000005\n"
                                                     "\xff\xfe\n",
                                                     "good"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RegFileHive, ReadOnlyHiveRefusesTheWriteAndStaysAsItWas) {
    Hive h(kExported);
    // The folder stays writable, so a rename over the file would be possible. The refusal has to
    // come from the mode of the file itself.
    ASSERT_EQ(chmod(h.path.c_str(), 0444), 0);
    try {
        h.hive.SetValue(kFileKey, "EnableSharedSemiIsolatedCreate", RegValue::Dword(1));
        // Reached only when SetValue returns normally; the try block is used because the error
        // number has to be checked as well as the type.
        ADD_FAILURE() << "the write went through";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
    }
    EXPECT_EQ(ReadTestFile(h.path), kExported);
}

TEST(RegFileHive, StringWithALineBreakIsRefused) {
    Hive h(kExported);
    // A string value takes one line in this format. Written as it is, the part after the break
    // would stand on its own line and read as a key header.
    EXPECT_THROW(h.hive.SetValue(kFileKey, "Path", RegValue::Text("one\r\n[HKEY_CURRENT_USER]")),
                 platform::Failure);
    // The refusal must come before anything reaches the file.
    EXPECT_EQ(ReadTestFile(h.path), kExported);
}

// Two programs switching values at once: each write is made on the hive as the other left it.
TEST(RegFileHive, TwoProcessesWritingAtOnceLoseNothing) {
    // Starts without a file, so the two processes also compete to create the folder and the hive.
    Hive h;
    constexpr std::uint32_t kWrites = 100;
    // Opens a hive of its own on the shared path, so the writers have only the file in common. A
    // refused write leaves as an exception.
    auto writeAll = [&](const std::string &prefix) {
        platform::RegFileHive hive(h.path, std::make_shared<platform::LocalFileSystem>());
        for (std::uint32_t i = 0; i < kWrites; ++i)
            hive.SetValue(R"(Software\P)", prefix + std::to_string(i), RegValue::Dword(i));
    };

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Both ways out of this block are _exit, so the child never returns into the test runner or
    // destroys its copy of h. An exception cannot cross to the parent and becomes exit status 1.
    if (child == 0) {
        try {
            writeAll("child");
            _exit(0);
        } catch (...) {
            _exit(1);
        }
    }
    // A failure here is recorded without leaving the test, so the child is still waited for.
    EXPECT_NO_THROW(writeAll("parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    int lost = 0;
    // Looks up 2 * 100 = 200 values. A missing value counts as lost before its data would be
    // touched, and so does one with another number.
    for (const char *prefix : {"child", "parent"})
        for (std::uint32_t i = 0; i < kWrites; ++i) {
            const auto value = h.hive.QueryValue(R"(Software\P)", prefix + std::to_string(i));
            lost += !value || value->Data != RegValue::Dword(i).Data;
        }
    EXPECT_EQ(lost, 0);
}

struct HiveFileCase {
    const char *name;
    std::string bytes;
};

// Keeps failure messages to the row's name instead of a dump of the struct.
void PrintTo(const HiveFileCase &c, std::ostream *out) {
    *out << c.name;
}

class RegFileHiveFiles : public testing::TestWithParam<HiveFileCase> {};

// The start-up write and a key added after it leave every other value readable, and the file
// in its encoding.
TEST_P(RegFileHiveFiles, AWriteKeepsEveryOtherValue) {
    Hive h(GetParam().bytes);
    h.hive.SetValue(kFileKey, "EnableSharedSemiIsolatedCreate", RegValue::Dword(1));
    h.hive.SetValue(R"(Software\Added)", "v", RegValue::Dword(7));

    // The values of the sample under this key, except that the switch is now 1 instead of 42.
    const std::pair<std::string, RegValue> values[] = {
        {"EnableSharedSemiIsolatedCreate", RegValue::Dword(1)},
        {"Path", RegValue::Text("C:\\Corvane \"R2008\"")},
        {"", RegValue::Text("default")},
        {"Blob", Typed(RegType::Binary, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"Expand", Typed(RegType::Other, {0x25, 0, 0x41, 0, 0, 0})},
        {"Wide", Typed(RegType::Dword, {0x2a, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto &[name, expected] : values) {
        const auto found = h.hive.QueryValue(kFileKey, name);
        ASSERT_TRUE(found.has_value()) << name << "\n" << ReadTestFile(h.path);
        EXPECT_EQ(found->Data, expected.Data) << name;
    }
    const auto added = h.hive.QueryValue(R"(Software\Added)", "v");
    ASSERT_TRUE(added.has_value()) << ReadTestFile(h.path);
    EXPECT_EQ(added->Data, RegValue::Dword(7).Data);
    // The added keys and the other line breaks must not move the machine's key under the current
    // user.
    EXPECT_FALSE(h.hive.QueryValue(R"(Software\Tessold\Machine)", "Machine").has_value());
    // The first two bytes show whether the encoding was kept: the byte order mark of UTF-16, the
    // first two of the three bytes of the UTF-8 mark, or the start of plain text.
    EXPECT_EQ(ReadTestFile(h.path).substr(0, 2), GetParam().bytes.substr(0, 2));
}

// The sample ends in a blank line, so cutting two bytes removes just that line's CR LF. The row
// that cuts at "Wide" ends the file inside the key being written, with a lone CR as its last byte.
// The UTF-8 row drops the version line, so the mark stands directly before a header, which must
// still be recognized.
INSTANTIATE_TEST_SUITE_P(
    Table, RegFileHiveFiles,
    testing::Values(
        HiveFileCase{"CrLf", kExported}, HiveFileCase{"Lf", WithLineBreaks(kExported, "\n")},
        HiveFileCase{"LoneCr", WithLineBreaks(kExported, "\r")},
        HiveFileCase{"LastLineEndsInALoneCr", kExported.substr(0, kExported.size() - 2) + "\r"},
        HiveFileCase{"LastLineWithoutBreak", kExported.substr(0, kExported.size() - 2)},
        HiveFileCase{"LastValueLineEndsInALoneCr", kExported.substr(0, kExported.find("\"Wide\"")) +
                                                       "\"Wide\"=hex(4):2a,00,00,00,00,00,00,00\r"},
        HiveFileCase{"Utf16AsTheEditorExports", Utf16WithMark(kExported)},
        HiveFileCase{"Utf8MarkBeforeTheFirstKey",
                     "\xEF\xBB\xBF" +
                         kExported.substr(kExported.find("[HKEY_CURRENT_USER\\" + kFileKey))}),
    [](const auto &info) { return std::string(info.param.name); });

// A wrapped hex value whose last line still asks for more never takes in a blank line, a
// header or what a write puts after the end of the file.
TEST(RegFileHive, AContinuationStopsAtABlankLineAHeaderOrTheEnd) {
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\A]\r\n";
    // In the files, these values end in one or two backslashes. Reading on past a blank line or
    // header would swallow what follows, and at the end of the file it would swallow what the next
    // write adds.
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"AtTheEnd", head + "\"good\"=dword:00000005\r\n@=hex\\\\"},
        {"AtTheEndAfterBytes", head + "\"good\"=dword:00000005\r\n\"Blob\"=hex:01,02\\"},
        {"BeforeABlankLine", head + "\"Blob\"=hex:01,\\\\\r\n\r\n\"good\"=dword:00000005\r\n"},
        {"BeforeAHeader", head + "\"Blob\"=hex:01,\\\\\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
                                 "\"good\"=dword:00000005\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Hive h(c.text);
        // The good value must be readable before any write has touched the file.
        ASSERT_TRUE(h.hive.QueryValue(R"(Software\A)", "good").has_value());
        // Two starts: each writes the switch into a key of its own and into the damaged one.
        for (int start = 0; start < 2; ++start) {
            // The second round shows whether the first can be read back: a header taken in as part
            // of the hex value would not be found and would be written again.
            h.hive.SetValue(R"(Software\Switch)", "On", RegValue::Dword(1));
            h.hive.SetValue(R"(Software\A)", "added", RegValue::Dword(2));
        }
        const std::string after = ReadTestFile(h.path);
        EXPECT_TRUE(h.hive.QueryValue(R"(Software\Switch)", "On").has_value()) << after;
        EXPECT_TRUE(h.hive.QueryValue(R"(Software\A)", "added").has_value()) << after;
        EXPECT_TRUE(h.hive.QueryValue(R"(Software\A)", "good").has_value()) << after;
        // The first and the last match are the same, so the header occurs once; the query above
        // has already shown that the key is there.
        EXPECT_EQ(after.find("[HKEY_CURRENT_USER\\Software\\Switch]"),
                  after.rfind("[HKEY_CURRENT_USER\\Software\\Switch]"))
            << after;
    }
}

TEST(RegFileHive, AHiveThatWouldNotConvertBackIsNotWritten) {
    // UTF-16 is built from units of two bytes, so the added byte has no partner and would not
    // survive decoding and encoding again.
    const std::string cut = Utf16WithMark(kExported) + "x"; // an odd last byte
    Hive h(cut);
    // Reading still works, since the damage lies behind the values; only the write is refused.
    EXPECT_TRUE(h.hive.QueryValue(kFileKey, "Path").has_value());
    try {
        h.hive.SetValue(kFileKey, "EnableSharedSemiIsolatedCreate", RegValue::Dword(1));
        ADD_FAILURE() << "written";
    } catch (const platform::Failure &failure) {
        // This is a different number from the one for a read-only hive, and the message must name
        // the file so that a user can find it.
        EXPECT_EQ(failure.Number(), platform::ErrPathFileAccess);
        EXPECT_NE(failure.Text().find(h.path), std::string::npos);
    }
    EXPECT_EQ(ReadTestFile(h.path), cut);
}

} // namespace
