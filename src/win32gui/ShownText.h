// SPDX-License-Identifier: MIT
#pragma once
// Texts at the native view's boundary: what the program holds is shown whatever its bytes
// (U+FFFD where they are not UTF-8), and what the user types comes back as UTF-8.
#include <string>
#include <string_view>

std::wstring ShownText(std::string_view text);
std::string TypedText(std::wstring_view text);
