// SPDX-License-Identifier: MIT
#include "platform/TextEncoding.h"

#include <array>
#include <cstdint>

#include "platform/Text.h"
#include "platform/Utf8Text.h"

namespace platform {

namespace {

// Converts whole texts between UTF-8 and other encodings. DecodeTextFile picks the encoding from
// the leading mark and records it, so that EncodeTextFile can write the text back in the same
// form. The eight-bit functions go character by character through CharacterOf, which ByteOf
// searches in reverse, so both directions share the same tables. Conversions into UTF-8 put U+FFFD
// for what does not convert; those out of it give up with nullopt where NextCodePoint does.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The text of a UTF-16 body; exact is cleared where a unit does not convert (an odd last
// byte, an unpaired surrogate), which is read as U+FFFD.
std::string Utf16ToUtf8(std::string_view body, bool bigEndian, bool &exact) {
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(body[i]);
        const auto b = static_cast<unsigned char>(body[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(body.size());
    std::size_t i = 0;
    for (; i + 1 < body.size(); i += 2) {
        char32_t c = unit(i);
        // A pair takes four bytes from i, hence i + 3; a high surrogate in the last unit falls
        // through to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < body.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // What is still a surrogate here had no partner. Only this unit is replaced: the one after
        // an unpaired high surrogate is read again as a character of its own.
        if (IsSurrogate(c)) {
            exact = false;
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    if (i < body.size()) {
        exact = false;
        AppendUtf8(out, 0xFFFD);
    }
    return out;
}

std::optional<std::string> Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 2);
    auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    // The loop has no step of its own and relies on NextCodePoint to move pos past each character.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = NextCodePoint(utf8, pos);
        if (!c)
            return std::nullopt;
        if (*c >= 0x10000) {
            // The reverse of the joining above: 0x1F600 less 0x10000 is 0xF600, whose upper ten
            // bits give D83D and lower ten DE00.
            put(0xD800 + ((*c - 0x10000) >> 10));
            put(0xDC00 + ((*c - 0x10000) & 0x3FF));
        } else {
            put(*c);
        }
    }
    return out;
}

// Bytes 0x80 to 0x9F of windows-1252; the five it leaves undefined are the C1 controls, as the
// platform's conversion gives them.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The eight places where ISO-8859-15 differs from ISO-8859-1.
constexpr std::array<std::pair<unsigned char, char32_t>, 8> kLatin9Changes = {{{0xA4, 0x20AC},
                                                                               {0xA6, 0x0160},
                                                                               {0xA8, 0x0161},
                                                                               {0xB4, 0x017D},
                                                                               {0xB8, 0x017E},
                                                                               {0xBC, 0x0152},
                                                                               {0xBD, 0x0153},
                                                                               {0xBE, 0x0178}}};

// The character of a byte; nullopt where the charset has none (ASCII above 0x7F).
std::optional<char32_t> CharacterOf(unsigned char byte, Charset charset) {
    if (byte < 0x80)
        return byte;
    switch (charset) {
    case Charset::Ascii:
        return std::nullopt;
    case Charset::Latin1:
        return byte;
    case Charset::Windows1252:
        // The table ends at 0x9F; from 0xA0 on, windows-1252 agrees with Latin-1, where a byte is
        // its own code point.
        return byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t(byte);
    case Charset::Latin9:
        // A byte not in the list means the same as in Latin-1: 0xA4 becomes U+20AC, but 0xA5 stays
        // U+00A5.
        for (const auto &[changed, c] : kLatin9Changes)
            if (changed == byte)
                return c;
        return byte;
    }
    return std::nullopt;
}

std::optional<unsigned char> ByteOf(char32_t c, Charset charset) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // Searching through CharacterOf keeps the two directions in step: U+20AC is found at 0x80 in
    // Windows1252, at 0xA4 in Latin9 and nowhere in Latin1. For Ascii each comparison is with
    // nullopt, which equals no character.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
        if (CharacterOf(static_cast<unsigned char>(byte), charset) == c)
            return static_cast<unsigned char>(byte);
    return std::nullopt;
}

} // namespace

DecodedText DecodeTextFile(std::string_view bytes) {
    DecodedText text;
    if (bytes.starts_with(kUtf8Mark)) {
        text.Encoding = TextFileEncoding::Utf8Mark;
        text.Utf8 = bytes.substr(kUtf8Mark.size());
    } else if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
        const bool big = bytes.starts_with(kUtf16BigMark);
        text.Encoding =
            big ? TextFileEncoding::Utf16BigEndian : TextFileEncoding::Utf16LittleEndian;
        text.Utf8 = Utf16ToUtf8(bytes.substr(2), big, text.Exact);
    } else {
        // Without a mark the bytes are taken over unchecked, so Utf8 need not hold valid UTF-8
        // here.
        text.Utf8 = bytes;
    }
    return text;
}

std::optional<std::string> EncodeTextFile(std::string_view utf8, TextFileEncoding encoding) {
    switch (encoding) {
    // The two UTF-8 forms copy the text without looking at it, so only the UTF-16 ones can give
    // nullopt.
    case TextFileEncoding::Plain:
        return std::string(utf8);
    case TextFileEncoding::Utf8Mark:
        return std::string(kUtf8Mark) + std::string(utf8);
    case TextFileEncoding::Utf16LittleEndian:
    case TextFileEncoding::Utf16BigEndian:
        break;
    }
    const bool big = encoding == TextFileEncoding::Utf16BigEndian;
    auto body = Utf8ToUtf16(utf8, big);
    if (!body)
        return std::nullopt;
    return std::string(big ? kUtf16BigMark : kUtf16LittleMark) + *body;
}

std::optional<Charset> EightBitCharsetNamed(std::string_view name) {
    static const std::pair<const char *, Charset> names[] = {
        {"us-ascii", Charset::Ascii},
        {"ascii", Charset::Ascii},
        {"iso-8859-1", Charset::Latin1},
        {"iso_8859-1", Charset::Latin1},
        {"latin1", Charset::Latin1},
        {"l1", Charset::Latin1},
        {"windows-1252", Charset::Windows1252},
        {"cp1252", Charset::Windows1252},
        {"iso-8859-15", Charset::Latin9},
        {"iso_8859-15", Charset::Latin9},
        {"latin-9", Charset::Latin9},
        {"latin9", Charset::Latin9},
    };
    // Names match in any letter case but otherwise exactly, so one with blanks around it gives
    // nullopt.
    for (const auto &[known, charset] : names)
        if (EqualNoCase(name, known))
            return charset;
    return std::nullopt;
}

std::string EightBitToUtf8(std::string_view bytes, Charset charset) {
    std::string out;
    out.reserve(bytes.size());
    // Only Ascii has bytes without a character, those from 0x80 up; each becomes U+FFFD, and the
    // result does not tell that this happened.
    for (const char byte : bytes)
        AppendUtf8(out, CharacterOf(static_cast<unsigned char>(byte), charset).value_or(0xFFFD));
    return out;
}

std::optional<std::string> Utf8ToEightBit(std::string_view utf8, Charset charset,
                                          std::string (*reference)(char32_t)) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = NextCodePoint(utf8, pos);
        if (!c)
            return std::nullopt;
        // A character the charset lacks is replaced by the text that reference returns for it,
        // which is added as it is. The pointer is called without a null test, so a caller must
        // pass a function wherever such characters can occur.
        if (const auto byte = ByteOf(*c, charset))
            out += static_cast<char>(*byte);
        else
            out += reference(*c);
    }
    return out;
}

} // namespace platform
