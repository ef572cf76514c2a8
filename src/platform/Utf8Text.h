// SPDX-License-Identifier: MIT
#pragma once
// Bytes from disk made into text that other formats accept: file names are bytes and need
// not be UTF-8, while an XML or JSON file must be.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The code point at pos, which moves past it; nullopt for an ill-formed or cut sequence
// (overlong forms, surrogates and values beyond U+10FFFF included), pos then past the bytes
// that began it.
std::optional<char32_t> NextCodePoint(std::string_view utf8, std::size_t &pos);
bool IsValidUtf8(std::string_view text);
// The length in bytes of the longest start of utf8 that holds at most units UTF-16 units (a
// character beyond U+FFFF takes two, an ill-formed byte one): where a platform buffer of that
// many units cuts the text, never inside a character.
std::size_t Utf16PrefixBytes(std::string_view utf8, std::size_t units);
void AppendUtf8(std::string &out, char32_t c);

// The bytes as UTF-8, each ill-formed sequence (a stray byte, a cut or overlong sequence, a
// surrogate, a value beyond U+10FFFF) replaced by U+FFFD, so the loss shows where it is.
std::string ValidUtf8(std::string_view bytes);

// ValidUtf8, and only characters that XML 1.0 can carry and read back unchanged: a control
// character other than tab and line feed becomes its visible picture (U+2400 + code, so NUL
// is U+2400 and CR U+240D), U+FFFE and U+FFFF become U+FFFD.
std::string XmlCharacters(std::string_view bytes);
// True when XmlCharacters gives the bytes back unchanged.
bool AreXmlCharacters(std::string_view bytes);

} // namespace platform
