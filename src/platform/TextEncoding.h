// SPDX-License-Identifier: MIT
#pragma once
// Text files in the encodings our files meet, converted to and from the UTF-8 that the
// program works in: a file with a byte order mark (UTF-8, UTF-16 of either byte order) and the
// 8-bit character sets that XML declarations name. Without a mark a file's bytes are taken as
// they are: the "ANSI code page" is UTF-8 here.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ---- Files told apart by their byte order mark ----------------------------------------

enum class TextFileEncoding { Plain, Utf8Mark, Utf16LittleEndian, Utf16BigEndian };

struct DecodedText {
    TextFileEncoding Encoding = TextFileEncoding::Plain;
    std::string Utf8;
    // False when the bytes do not convert and back unchanged (a cut or damaged UTF-16 file):
    // such a file may be read, but writing it back would change what was not edited.
    bool Exact = true;
};

DecodedText DecodeTextFile(std::string_view bytes);
// The bytes of utf8 in encoding, mark included; nullopt when they cannot be written in it
// (text that is not valid UTF-8 has no UTF-16 form).
std::optional<std::string> EncodeTextFile(std::string_view utf8, TextFileEncoding encoding);

// ---- 8-bit character sets ---------------------------------------------------------------

enum class Charset { Ascii, Latin1, Windows1252, Latin9 };

// The character set of an IANA name as XML declarations write it ("ISO-8859-15",
// "windows-1252", ...), in any letter case; nullopt for UTF-8 and every name not known here.
std::optional<Charset> EightBitCharsetNamed(std::string_view name);

std::string EightBitToUtf8(std::string_view bytes, Charset charset);
// Each character as its byte, or through reference (a text for the code point) when the
// charset lacks it; nullopt when utf8 is not valid UTF-8.
std::optional<std::string> Utf8ToEightBit(std::string_view utf8, Charset charset,
                                          std::string (*reference)(char32_t));

} // namespace platform
