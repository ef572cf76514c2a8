// SPDX-License-Identifier: MIT
#pragma once
// The names of the temporary files and folders made beside a target: "." + the target's
// name + "." + six letters or digits (mkstemp's and mkdtemp's, or our own on Windows) + a suffix. A
// dot name, which a walk passes over; exact, so that a later write of the same target tells its own
// left-overs from anything else.
#include <string>
#include <string_view>

namespace platform {

// "." + name (its first 200 bytes) + ".": what comes before the unique part.
std::string UniqueNamePrefix(const std::string &name);
// The pattern of mkstemp and mkdtemp after prefix.
constexpr std::string_view kUniquePart = "XXXXXX";
// Whether entry is prefix, a unique part and suffix.
bool IsUniqueName(std::string_view entry, std::string_view prefix, std::string_view suffix);

} // namespace platform
