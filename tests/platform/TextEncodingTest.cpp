// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/TextEncoding.h"
#include "platform/Utf8Text.h"

using namespace std::string_literals;
using platform::Charset;

namespace {

// Called for a character the target charset lacks; a fixed mark makes each such call visible in
// the result.
std::string NoReference(char32_t) {
    return "?";
}

// Every byte of an 8-bit charset comes back as itself, through the character it stands for.
TEST(TextEncoding, EightBitCharsetsRoundTripEveryByteThroughTheirCharacters) {
    // The samples sit where the charsets differ: 0x80 is the euro sign in Windows-1252 but a
    // control character in Latin-1, and 0xA4 is the euro sign in Latin-9 only. Byte 0x81 has no
    // character in Windows-1252 and maps to the control character of the same number, so nothing
    // is lost on the way back.
    const struct {
        Charset charset;
        unsigned char byte;
        const char *character;
    } samples[] = {
        {Charset::Windows1252, 0x80, "\u20AC"}, {Charset::Windows1252, 0x9F, "\u0178"},
        {Charset::Windows1252, 0x81, "\u0081"}, {Charset::Windows1252, 0xE9, "\u00E9"},
        {Charset::Latin9, 0xA4, "\u20AC"},      {Charset::Latin9, 0xBD, "\u0153"},
        {Charset::Latin9, 0xE9, "\u00E9"},      {Charset::Latin1, 0xA4, "\u00A4"},
        {Charset::Latin1, 0x80, "\u0080"},
    };
    for (const auto &s : samples)
        EXPECT_EQ(platform::EightBitToUtf8(std::string(1, static_cast<char>(s.byte)), s.charset),
                  s.character)
            << int(s.byte);

    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    for (const Charset charset : {Charset::Latin1, Charset::Windows1252, Charset::Latin9}) {
        const std::string utf8 = platform::EightBitToUtf8(all, charset);
        EXPECT_TRUE(platform::IsValidUtf8(utf8));
        EXPECT_EQ(platform::Utf8ToEightBit(utf8, charset, NoReference), all);
    }
    EXPECT_EQ(platform::Utf8ToEightBit("a\u20AC\u0142", Charset::Latin1, NoReference), "a??");
    // 0xC3 opens a two-byte sequence that never ends. Malformed input yields no result at all, and
    // the callback's mark does not cover it up.
    EXPECT_EQ(platform::Utf8ToEightBit("a\xC3", Charset::Latin1, NoReference), std::nullopt);
}

TEST(TextEncoding, FilesWithAByteOrderMarkComeBackAsTheyWere) {
    // The second text is UTF-16, low byte first, and needs the s suffix, since a plain literal
    // would end at its first zero byte. Its units D83D and DE00 form one character, F0 9F 98 80 in
    // UTF-8.
    const std::string texts[] = {"\xEF\xBB\xBF[A]\r\nk=\xC3\xBC\r\n",
                                 "\xFF\xFE[\0\r\0\xFC\0=\0\x3D\xD8\x00\xDE\r\0\n\0"s};
    // The mark is gone from the decoded text; the Encoding value has to carry it back to
    // EncodeTextFile.
    const std::string utf8[] = {"[A]\r\nk=\xC3\xBC\r\n", "[\r\xC3\xBC=\xF0\x9F\x98\x80\r\n"};
    for (int i = 0; i < 2; ++i) {
        const auto decoded = platform::DecodeTextFile(texts[i]);
        EXPECT_TRUE(decoded.Exact);
        EXPECT_EQ(decoded.Utf8, utf8[i]);
        EXPECT_EQ(platform::EncodeTextFile(decoded.Utf8, decoded.Encoding), texts[i]);
    }
    EXPECT_FALSE(platform::DecodeTextFile("\xFE\xFF\0[\0"s).Exact);   // a cut unit
    EXPECT_FALSE(platform::DecodeTextFile("\xFF\xFE\x3D\xD8").Exact); // a lone surrogate
    EXPECT_EQ(platform::EncodeTextFile("\xFF", platform::TextFileEncoding::Utf16BigEndian),
              std::nullopt);
}

} // namespace
