// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

#include "shell/Registry.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

namespace {

// Checks that a 32-bit value is read from and written to a registry held as .reg text in a
// temporary folder. Two tables of cases feed the parameterised tests, and each case gets its own
// Fixture, so no hive is shared between them. Reads must give the value or 0 and leave the file
// byte for byte as it was. Writes are read back twice, first as the raw stored value and then
// through ReadRegistryDword. The last test covers writes that cannot reach the disk, which must
// stay silent.
const std::string kKey = R"(Software\Tessold\Corvane\RegistryVersion12.0\System\Preferences\File)";
const std::string kName = "EnableSharedSemiIsolatedCreate";

std::string HiveWith(const std::string &valueLine) {
    return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + kKey + "]\r\n" +
           valueLine + "\r\n\r\n";
}

struct Fixture {
    // Must stay the first member: path and ports are both initialised from it, and it is destroyed
    // after them.
    TempFolder temp;
    std::string path = temp / "home/registry/HKCU.reg";
    Ports ports = LocalTestPorts(temp / "home");

    explicit Fixture(const std::optional<std::string> &hive) {
        // An empty optional leaves no file at all, which is a different case from a hive without
        // the key or value.
        if (hive)
            WriteTestFile(path, *hive);
    }
    bool HiveExists() const { return access(path.c_str(), F_OK) == 0; }
};

struct ReadCase {
    const char *name;
    std::optional<std::string> hive; // nullopt: no hive file yet
    // The key asked for, which need not be the one in the hive: MissingKey asks for 11.0 while the
    // hive holds 12.0.
    std::string key;
    std::int32_t expected;
};

class ReadRegistryDwordCases : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadRegistryDwordCases, GivesTheDwordOrZeroAndCreatesNothing) {
    const auto &c = GetParam();
    Fixture f(c.hive);
    EXPECT_EQ(ReadRegistryDword(f.ports, RegistryRoot::CurrentUser, c.key, kName), c.expected);
    ASSERT_EQ(f.HiveExists(), c.hive.has_value());
    if (c.hive) {
        // Comparing the whole text also catches a read that rewrites the hive with the same values
        // in another layout.
        EXPECT_EQ(ReadTestFile(f.path), *c.hive);
    }
}

// In .reg text hex(4) is the DWORD type given as raw bytes, lowest first, and plain hex is binary.
// So 01,01 is filled up with zeros to 0x00000101 = 257, while five bytes give 0 whatever their
// type. ffffffff sets all 32 bits and reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadRegistryDwordCases,
    testing::Values(
        ReadCase{"NoHive", std::nullopt, kKey, 0},
        ReadCase{"MissingKey", HiveWith("\"" + kName + "\"=dword:00000001"),
                 R"(Software\Tessold\Corvane\RegistryVersion11.0\System\Preferences\File)", 0},
        ReadCase{"MissingValue", HiveWith("\"Other\"=dword:00000001"), kKey, 0},
        ReadCase{"StringValue", HiveWith("\"" + kName + "\"=\"1\""), kKey, 0},
        ReadCase{"BinaryLongerThanFourBytes", HiveWith("\"" + kName + "\"=hex:01,00,00,00,00"),
                 kKey, 0},
        ReadCase{"DwordTypeLongerThanFourBytes",
                 HiveWith("\"" + kName + "\"=hex(4):01,00,00,00,00"), kKey, 0},
        ReadCase{"Dword", HiveWith("\"" + kName + "\"=dword:0000002a"), kKey, 42},
        ReadCase{"DwordWithTheSignBitSet", HiveWith("\"" + kName + "\"=dword:ffffffff"), kKey, -1},
        ReadCase{"DwordShorterThanFourBytes", HiveWith("\"" + kName + "\"=hex(4):01,01"), kKey,
                 257}),
    [](const auto &info) { return std::string(info.param.name); });

struct WriteCase {
    const char *name;
    std::optional<std::string> hive;
    std::int32_t value;
};

class WriteRegistryDwordCases : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteRegistryDwordCases, SetsAFourByteDword) {
    const auto &c = GetParam();
    Fixture f(c.hive);
    WriteRegistryDword(f.ports, RegistryRoot::CurrentUser, kKey, kName, c.value);
    // Asks the registry port directly, since ReadRegistryDword would not show the stored type.
    const auto stored = f.ports.Registry->QueryValue(kKey, kName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Type, platform::RegType::Dword);
    // The cast keeps the bits: -2 is stored as fffffffe, and the read below must turn it back into
    // -2.
    EXPECT_EQ(stored->Data, platform::RegValue::Dword(static_cast<std::uint32_t>(c.value)).Data);
    EXPECT_EQ(ReadRegistryDword(f.ports, RegistryRoot::CurrentUser, kKey, kName), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriteRegistryDwordCases,
    testing::Values(WriteCase{"CreatesHiveAndKey", std::nullopt, 1},
                    WriteCase{"OverAStringValue", HiveWith("\"" + kName + "\"=\"1\""), 0},
                    WriteCase{"OverADword", HiveWith("\"" + kName + "\"=dword:00000001"), 0},
                    WriteCase{"Negative", HiveWith("\"Other\"=\"x\""), -2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WriteRegistryDword, UnwritableHiveGoesUnnoticed) {
    // The hive starts with 0 and the write tries 1, so the final read would show a write that got
    // through.
    Fixture readOnly(HiveWith("\"" + kName + "\"=dword:00000000"));
    ASSERT_EQ(chmod(readOnly.path.c_str(), 0444), 0);
    EXPECT_NO_THROW(WriteRegistryDword(readOnly.ports, RegistryRoot::CurrentUser, kKey, kName, 1));
    EXPECT_EQ(ReadRegistryDword(readOnly.ports, RegistryRoot::CurrentUser, kKey, kName), 0);

    // The registry folder cannot be made: a file stands in its place.
    Fixture blocked(std::nullopt);
    WriteTestFile(blocked.temp / "home/registry", "not a folder");
    EXPECT_NO_THROW(WriteRegistryDword(blocked.ports, RegistryRoot::CurrentUser, kKey, kName, 1));
    EXPECT_EQ(ReadRegistryDword(blocked.ports, RegistryRoot::CurrentUser, kKey, kName), 0);
}

} // namespace
