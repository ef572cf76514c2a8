// SPDX-License-Identifier: MIT
#include "support/EncodedText.h"

#include <algorithm>

// Builds fixture texts byte by byte: a zero byte beside each ASCII character, or pieces between CR
// LF pairs joined anew.
std::string Utf16WithMark(const std::string &ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

std::string WithLineBreaks(const std::string &crlfText, const std::string &eol) {
    std::string out;
    for (std::size_t pos = 0; pos < crlfText.size();) {
        const auto end = std::min(crlfText.find("\r\n", pos), crlfText.size());
        out += crlfText.substr(pos, end - pos);
        // The last piece gets no break: "a\r\nb" becomes a, eol, b.
        if (end < crlfText.size())
            out += eol;
        pos = end + 2;
    }
    return out;
}
