// SPDX-License-Identifier: MIT
#pragma once
// Small text helpers the platform's case-insensitive names, blank-trimmed values and lines need.
#include <string>
#include <string_view>

namespace platform {

// ASCII letters lowered; other bytes (UTF-8 included) unchanged.
std::string LowerCase(std::string text);
// Equal when they differ only in the letter case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);
// Without leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

// A line of a text file, as the platform's INI functions and the registry editor read them:
// CR LF, LF and a lone CR each end one.
struct TextLine {
    std::string_view Content; // without its line break
    std::size_t Next = 0;     // where the next line begins: past the break, or the text's end
};
TextLine LineAt(std::string_view text, std::size_t pos);

} // namespace platform
