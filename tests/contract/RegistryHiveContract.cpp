// SPDX-License-Identifier: MIT
// The registry hive's contract, the same cases for every implementation.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "contract/ContractPorts.h"
#include "platform/Error.h"

using namespace std::string_literals;
using platform::RegistryHive;
using platform::RegType;
using platform::RegValue;

namespace {

// What a query gives, as text: "missing", "dword N", "string <text>", "binary <hex>".
std::string Shown(const std::optional<RegValue> &value) {
    // A missing key and a missing value look the same here; cases that must tell them apart also
    // ask KeyExists.
    if (!value)
        return "missing";
    switch (value->Type) {
    case RegType::Dword: {
        std::uint32_t number = 0;
        // The lowest byte comes first: F6 FF FF FF gives 0xFFFFFFF6, shown as 4294967286. Stopping
        // at four bytes keeps the shift below the 32 bits of number.
        for (std::size_t i = 0; i < value->Data.size() && i < 4; ++i)
            number |= std::uint32_t(value->Data[i]) << (8 * i);
        // A dword that is not four bytes long must not pass for a good one: the two bytes 01 00
        // show as "dword 1 of 2".
        return "dword " + std::to_string(number) +
               (value->Data.size() == 4 ? "" : " of " + std::to_string(value->Data.size()));
    }
    case RegType::String:
        // Takes the bytes as they are, so a closing NUL left in Data would make the text differ
        // from the expected one.
        return "string " + std::string(value->Data.begin(), value->Data.end());
    case RegType::Binary: {
        // Each byte adds a blank and two digits, high half first: FE becomes " fe". Empty data
        // shows as "binary" alone.
        std::string hex = "binary";
        static constexpr char kHex[] = "0123456789abcdef";
        for (std::uint8_t byte : value->Data)
            hex += std::string(" ") + kHex[byte >> 4] + kHex[byte & 15];
        return hex;
    }
    default:
        return "other";
    }
}

RegValue Binary(std::vector<std::uint8_t> bytes) {
    RegValue value;
    value.Type = RegType::Binary;
    value.Data = std::move(bytes);
    return value;
}

// Acts on the hive with keys relative to the case's root ("<r>"); gives what it read or
// "error N" when it failed.
using Act = std::function<std::string(RegistryHive &, const std::string &root)>;

// One row of the table. Run gives its whole outcome as text, so a case may make several calls and
// join their answers with commas.
struct HiveCase {
    const char *Name;
    Act Run;
    std::string Result;
    // The Linux stand-in's answer where it differs on purpose, and why.
    const char *StandInResult = nullptr;
    // Must be set whenever StandInResult is, since the test then appends it to a string, which a
    // null pointer would break.
    const char *Why = nullptr;
};

// Keys are appended to the root as they stand, so they start with a backslash. Separate names for
// the query let a case write under one spelling and read under another.
Act SetThenQuery(std::string key, std::string name, RegValue value, std::string queryKey,
                 std::string queryName) {
    return [=](RegistryHive &hive, const std::string &root) {
        // Nothing creates the key first, so SetValue has to make it.
        hive.SetValue(root + key, name, value);
        return Shown(hive.QueryValue(root + queryKey, queryName));
    };
}

// The names in the rows end up in the test names, so they are unique and plain letters. Dword uses
// 0xFFFFFFF6, the bits of -10, to show that the top bit survives and the number reads back
// unsigned, as 4294967286. C3 A4 in the String case is "ä" in UTF-8, so text must return with the
// same bytes.
const HiveCase kCases[] = {
    {"MissingKey",
     [](RegistryHive &hive, const std::string &root) {
         // Asking for a value under a key that does not exist must give nullopt; a throw would
         // turn the outcome into an error text.
         return std::string(hive.KeyExists(root + "\\Nope") ? "exists" : "no key") + ", " +
                Shown(hive.QueryValue(root + "\\Nope", "Value"));
     },
     "no key, missing"},
    {"CreateKeyMakesItsParents",
     [](RegistryHive &hive, const std::string &root) {
         hive.CreateKey(root + "\\Corvane\\Pennaroc\\Settings");
         return std::string(hive.KeyExists(root + "\\Corvane") ? "parent" : "no parent") + ", " +
                (hive.KeyExists(root + "\\Corvane\\Pennaroc\\Settings") ? "key" : "no key") + ", " +
                Shown(hive.QueryValue(root + "\\Corvane\\Pennaroc\\Settings", "x"));
     },
     "parent, key, missing"},
    {"Dword", SetThenQuery("\\S", "Left", RegValue::Dword(0xFFFFFFF6u), "\\S", "Left"),
     "dword 4294967286"},
    {"String",
     SetThenQuery("\\S", "Folder", RegValue::Text("C:\\Work\\Pl\xC3\xA4ne"), "\\S", "Folder"),
     "string C:\\Work\\Pl\xC3\xA4ne"},
    {"EmptyString", SetThenQuery("\\S", "Empty", RegValue::Text(""), "\\S", "Empty"), "string "},
    {"Binary", SetThenQuery("\\S", "Blob", Binary({0, 1, 0xFE, 0xFF}), "\\S", "Blob"),
     "binary 00 01 fe ff"},
    {"DefaultValueHasTheEmptyName", SetThenQuery("\\S", "", RegValue::Text("dflt"), "\\S", ""),
     "string dflt"},
    {"KeysAndNamesInAnyLetterCase",
     SetThenQuery("\\Settings\\Window", "MainLeft", RegValue::Dword(12), "\\SETTINGS\\window",
                  "mainleft"),
     "dword 12"},
    {"MissingValueOfAKey", SetThenQuery("\\S", "a", RegValue::Dword(1), "\\S", "b"), "missing"},
    {"ASetReplacesValueAndType",
     [](RegistryHive &hive, const std::string &root) {
         hive.SetValue(root + "\\S", "v", RegValue::Dword(1));
         // Key and name differ from the first set only in letter case. Were they taken as new
         // ones, the query below would still find "dword 1".
         hive.SetValue(root + "\\s", "V", RegValue::Text("two"));
         return Shown(hive.QueryValue(root + "\\S", "v"));
     },
     "string two"},
    {"OtherValuesOfTheKeyStay",
     [](RegistryHive &hive, const std::string &root) {
         hive.SetValue(root + "\\S", "a", RegValue::Dword(1));
         hive.SetValue(root + "\\S", "b", RegValue::Text("x"));
         // Sets "a" a second time after "b" was added, so a set that rewrote the whole key would
         // lose "b" and show "missing".
         hive.SetValue(root + "\\S", "a", RegValue::Dword(2));
         return Shown(hive.QueryValue(root + "\\S", "a")) + ", " +
                Shown(hive.QueryValue(root + "\\S", "b"));
     },
     "dword 2, string x"},
    {"AStringWithALineBreak",
     [](RegistryHive &hive, const std::string &root) {
         // Caught here so that the outcome is just "error 5". The test body's own handler adds the
         // failure's text, which would not match.
         try {
             hive.SetValue(root + "\\S", "v", RegValue::Text("a\r\nb"));
         } catch (const platform::Failure &failure) {
             return "error " + std::to_string(failure.Number());
         }
         return Shown(hive.QueryValue(root + "\\S", "v"));
     },
     "string a\r\nb", "error 5",
     "keeps its hive in a text file of the registry editor's export format, which cannot hold "
     "a line break"},
};

// Carries only the parameter type; each case gets a hive of its own in the test body.
class RegistryHiveContract : public testing::TestWithParam<HiveCase> {};

TEST_P(RegistryHiveContract, AnswersAsThePlatform) {
    const HiveCase &c = GetParam();
    // Owns both the hive and the root handed to Run, so it has to live until the call is over.
    const auto hive = MakeRegistryHive();
    const bool mended = c.StandInResult && CheckedPlatform() == Platform::Linux;
    SCOPED_TRACE(mended ? "the Linux stand-in "s + c.Why : "the platform"s);
    std::string outcome;
    try {
        outcome = c.Run(hive->Hive(), hive->Root());
    } catch (const platform::Failure &failure) {
        // A failure the case did not expect becomes the outcome, message included, so the mismatch
        // below shows what went wrong.
        outcome = "error " + std::to_string(failure.Number()) + ": " + failure.Text();
    }
    // Compared as strings, so even a failed call is checked against the expected text.
    EXPECT_EQ(outcome, mended ? c.StandInResult : c.Result);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryHiveContract, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
