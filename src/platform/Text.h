#pragma once
// Small text helpers the platform's case-insensitive names and blank-trimmed values need.
#include <string>
#include <string_view>

namespace platform {

// ASCII letters lowered; other bytes (UTF-8 included) unchanged.
std::string LowerCase(std::string text);
// Equal when they differ only in the letter case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);
// Without leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

} // namespace platform
