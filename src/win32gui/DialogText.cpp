// SPDX-License-Identifier: MIT
#include "win32gui/DialogText.h"

#include <algorithm>

#include "win32gui/ShownText.h"

// Prepares ShownText's result for its destination: ShownLines unifies the line breaks for dialog
// controls, ShellPath the separators for the shell.
std::wstring ShownLines(std::string_view text) {
    const std::wstring wide = ShownText(text);
    std::wstring lines;
    lines.reserve(wide.size() + wide.size() / 8);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\r' || wide[i] == L'\n') {
            lines += L"\r\n";
            // Steps over the LF of a CR LF pair so that it makes one break: "a\r\n\nb" gets two
            // breaks, not three.
            if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n')
                ++i;
        } else {
            lines += wide[i];
        }
    }
    return lines;
}

std::wstring ShellPath(std::string_view path) {
    std::wstring wide = ShownText(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}
