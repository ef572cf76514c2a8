// SPDX-License-Identifier: MIT
#include "platform/Utf8Text.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t IllFormed = 0x110000; // beyond every character

} // namespace

// The number of bytes follows from the size of c, and each continuation byte takes six bits:
// U+20AC becomes E2 82 AC. The value is not checked, so c must be a real code point, no surrogate
// and at most U+10FFFF.
void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The character at bytes[i], advancing i past it; IllFormed for an ill-formed sequence, which
// ends before the first byte that cannot continue it (the well-formed ranges of UTF-8, so
// overlong forms, surrogates and values beyond U+10FFFF are refused at their second byte).
char32_t Next(std::string_view bytes, std::size_t &i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    // The lead is consumed before any test, so each call moves i by at least one byte and the
    // callers' loops end. i must be below bytes.size() here.
    const std::uint8_t lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int length = 0;
    // The range of the second byte.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would give a
        // surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 begins U+10000, the first character that needs four bytes, and F4 8F holds the
        // last one, U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return IllFormed;
    }
    // Keeps the payload bits of the lead: the mask is 1F for two bytes, 0F for three and 07 for
    // four.
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (i >= bytes.size())
            return IllFormed;
        // The byte is only looked at until it proves to fit, so a wrong one is left for the next
        // call: E2 82 41 gives one IllFormed and then "A".
        const std::uint8_t next = byte(i);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return IllFormed;
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    return c;
}

// What XML 1.0 cannot carry or read back unchanged (a CR would come back as LF).
bool IsXmlCharacter(char32_t c) {
    return c != IllFormed && (c >= 0x20 || c == '\t' || c == '\n') && c != 0xFFFE && c != 0xFFFF;
}

template <class Map> std::string Convert(std::string_view bytes, Map map) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        // map receives U+FFFD in place of IllFormed, so it needs no case for it and AppendUtf8 is
        // not handed that marker.
        const char32_t c = Next(bytes, i);
        AppendUtf8(out, map(c == IllFormed ? Replacement : c));
    }
    return out;
}

} // namespace

std::optional<char32_t> NextCodePoint(std::string_view utf8, std::size_t &pos) {
    const char32_t c = Next(utf8, pos);
    if (c == IllFormed)
        return std::nullopt;
    return c;
}

std::size_t Utf16PrefixBytes(std::string_view utf8, std::size_t units) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        const auto c = NextCodePoint(utf8, next);
        // An ill-formed sequence counts byte by byte here, not as a whole as in Convert: a cut E2
        // 82 takes two units, one for each byte.
        const std::size_t width = c && *c > 0xFFFF ? 2 : 1;
        if (!c)
            next = pos + 1;
        // Tested before the subtraction, so the unsigned count cannot wrap, and a four-byte
        // character with one unit left is dropped whole.
        if (width > units)
            break;
        units -= width;
        pos = next;
    }
    return pos;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (Next(text, pos) == IllFormed)
            return false;
    return true;
}

std::string ValidUtf8(std::string_view bytes) {
    return Convert(bytes, [](char32_t c) { return c; });
}

bool AreXmlCharacters(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x80) {
            ++i; // the common case, without decoding
        } else if (!IsXmlCharacter(Next(bytes, i))) {
            return false;
        }
    }
    return true;
}

std::string XmlCharacters(std::string_view bytes) {
    // Text that already passes is copied as it is; only the rest is decoded and rebuilt.
    if (AreXmlCharacters(bytes))
        return std::string(bytes);
    return Convert(bytes, [](char32_t c) -> char32_t {
        if (c < 0x20 && c != '\t' && c != '\n')
            return 0x2400 + c;
        if (c == 0xFFFE || c == 0xFFFF)
            return Replacement;
        return c;
    });
}

} // namespace platform
