// SPDX-License-Identifier: MIT
#pragma once
// Texts for the dialogs' controls beside ShownText: lines as every control breaks them, paths in
// the form the shell parses.
#include <cstddef>
#include <string>
#include <string_view>

// The lines of text, each ended by CR, CR LF or LF, joined with CR LF: the one break that
// every control draws as a line break.
std::wstring ShownLines(std::string_view text);
// ShownText, with "\" for every "/", which the file functions take and the shell does not.
std::wstring ShellPath(std::string_view path);

// The longest path the file functions take, in UTF-16 units with its NUL.
inline constexpr std::size_t LongestPath = 32768;
