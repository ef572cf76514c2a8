// SPDX-License-Identifier: MIT
#pragma once
// Text at the Win32 boundary: UTF-8 inside the program, UTF-16 for the W functions.
#include <string>
#include <string_view>

namespace platform {

// Failure 5 for bytes that are not UTF-8, which no wide name or value could stand for.
std::wstring Wide(std::string_view utf8);
// An unpaired surrogate (a name the platform allows) becomes U+FFFD.
std::string Narrow(std::wstring_view wide);

} // namespace platform
