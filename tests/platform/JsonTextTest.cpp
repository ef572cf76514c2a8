// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/JsonText.h"
#include "platform/Utf8Text.h"
#include "support/Utf8Check.h"

namespace {

using platform::JsonObject;
using platform::JsonString;
using platform::ParseFlatJsonObject;
using platform::ValidUtf8;

// Written as its three UTF-8 bytes.
const std::string Bad = "\xEF\xBF\xBD"; // U+FFFD

// Each ill-formed sequence becomes one U+FFFD: a byte that cannot start or continue one
// alone, a cut sequence as a whole.
TEST(JsonTextTest, EveryIllFormedSequenceIsReplacedSoTheJsonIsValid) {
    // How many marks appear depends on how far a sequence was valid. E2 82 is a good start of a
    // three-byte character, so the cut piece gives one mark. After E0 the next byte must be A0 to
    // BF; 80 isn't, so E0, 80 and AF give one mark each.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"caf\xE9", "caf" + Bad},                         // Latin-1
        {"\x80", Bad},                                    // lone continuation byte
        {"\xC0\x80", Bad + Bad},                          // overlong NUL
        {"\xE0\x80\xAF", Bad + Bad + Bad},                // overlong "/"
        {"\xED\xA0\x80", Bad + Bad + Bad},                // surrogate
        {"\xF4\x90\x80\x80", Bad + Bad + Bad + Bad},      // above U+10FFFF
        {"\xF5\x80", Bad + Bad},                          // no such lead byte
        {"\xE2\x82", Bad},                                // cut short at the end
        {"\xE2\x82x", Bad + "x"},                         // cut short before ASCII
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is valid UTF-8
    };
    for (const auto &[text, expected] : cases) {
        // Two separate promises: the repaired text is exactly as listed, and the quoted JSON
        // string is valid UTF-8 even when its input wasn't.
        EXPECT_EQ(ValidUtf8(text), expected) << text;
        EXPECT_TRUE(IsValidUtf8(JsonString(text))) << text;
    }
}

TEST(JsonTextTest, StringsComeBackThroughTheReader) {
    // Texts that would break a careless writer or reader: quotes and backslashes, control
    // characters, and braces, commas and colons that must not be taken for structure inside a
    // string. The text with a NUL needs its length given, or it would end there.
    const std::vector<std::string> texts = {"",
                                            "a \"quoted\" \\ path",
                                            "line\nbreak\r\ttab",
                                            std::string("\0\x01\x1F\x7F", 4),
                                            "caf\xC3\xA9 \xF0\x9F\x98\x80",
                                            "/",
                                            "}{,:"};
    for (const std::string &text : texts) {
        // The number and the null after the string show that the reader found the string's true
        // end.
        std::optional<JsonObject> object =
            ParseFlatJsonObject("{\"k\": " + JsonString(text) + ", \"n\": -12, \"z\": null}");
        // ASSERT, not EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE(object) << text;
        EXPECT_EQ((*object)["k"], platform::JsonValue(text));
        // Numbers are read as 64-bit integers, so the expected value must have that type as well.
        EXPECT_EQ((*object)["n"], platform::JsonValue(std::int64_t(-12)));
        EXPECT_EQ((*object)["z"], platform::JsonValue(nullptr));
    }
    // A raw string, so the escapes reach the reader undecoded. The pair d83d de00 is one
    // character, U+1F600, and must come back as the four bytes F0 9F 98 80, not as two halves.
    std::optional<JsonObject> escaped = ParseFlatJsonObject(R"({"a": "\u00e9\ud83d\ude00\/\b\f"})");
    ASSERT_TRUE(escaped);
    EXPECT_EQ((*escaped)["a"], platform::JsonValue(std::string("\xC3\xA9\xF0\x9F\x98\x80/\b\f")));
}

TEST(JsonTextTest, AnythingButOneFlatObjectIsRefused) {
    // Several of these are valid JSON but outside this reader's subset: arrays, nested objects,
    // true, fractions and exponents. A repeated key is refused rather than overwritten, half a
    // surrogate pair is refused on its own, and the twenty-digit number exceeds the 64-bit range,
    // which ends at 9223372036854775807.
    const std::vector<std::string> refused = {
        "",
        "[]",
        "{",
        "{\"a\": 1",
        "{\"a\": 1} x",
        "{\"a\": 1,}",
        "{\"a\" 1}",
        "{a: 1}",
        "{\"a\": 1, \"a\": 2}",
        "{\"a\": 1.5}",
        "{\"a\": 1e3}",
        "{\"a\": true}",
        "{\"a\": {}}",
        "{\"a\": \"unterminated}",
        "{\"a\": \"raw\nbreak\"}",
        "{\"a\": \"\\x\"}",
        "{\"a\": \"\\u12\"}",
        "{\"a\": \"\\ud800\"}",
        "{\"a\": \"\\udc00\"}",
        "{\"a\": 99999999999999999999}",
    };
    for (const std::string &text : refused)
        EXPECT_FALSE(ParseFlatJsonObject(text)) << text;
    // An object without members is accepted, as is white space around it.
    EXPECT_TRUE(ParseFlatJsonObject("  {}  "));
}

} // namespace
