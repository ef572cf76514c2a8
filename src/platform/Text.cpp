// SPDX-License-Identifier: MIT
#include "platform/Text.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
// Text helpers that work byte by byte. Letter case is folded one byte at a time through tolower,
// while trimming and LineAt copy nothing: they return views into the caller's text, which must
// outlive them.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
} // namespace

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal does not check where b ends.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

TextLine LineAt(std::string_view text, std::size_t pos) {
    // A plain scan: searching for either byte separately would rescan a file of the other kind.
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    std::size_t next = end;
    // CR LF counts as one break: for "a\r\nb" from 0, end is 1 and next is 3, while a lone CR or
    // LF gives 2.
    if (next < text.size())
        next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    return {text.substr(pos, end - pos), next};
}

} // namespace platform
