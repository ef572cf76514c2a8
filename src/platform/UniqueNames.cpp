// SPDX-License-Identifier: MIT
#include "platform/UniqueNames.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::string UniqueNamePrefix(const std::string &name) {
    return "." + name.substr(0, 200) + ".";
}

bool IsUniqueName(std::string_view entry, std::string_view prefix, std::string_view suffix) {
    // The exact length is checked first, so prefix and suffix cannot overlap and six bytes remain
    // between them: with prefix ".a." and suffix ".tmp", entry must be 3 + 6 + 4 = 13 bytes long.
    if (entry.size() != prefix.size() + kUniquePart.size() + suffix.size() ||
        !entry.starts_with(prefix) || !entry.ends_with(suffix))
        return false;
    const std::string_view unique = entry.substr(prefix.size(), kUniquePart.size());
    return std::all_of(unique.begin(), unique.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace platform
