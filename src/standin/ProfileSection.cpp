// SPDX-License-Identifier: MIT
#include "standin/ProfileSection.h"

#include <algorithm>

#include "platform/PrivateProfile.h"

namespace cad {

// Splits the text of an INI section, whose entries are separated by NUL characters, into pairs at
// the first "=" of each entry, keeping duplicates.
std::vector<std::pair<std::string, std::string>>
ReadProfileSection(platform::PrivateProfile &profile, const std::string &section,
                   const std::string &path) {
    constexpr std::size_t SectionSize = 32767;
    std::string text = profile.GetSection(section, SectionSize, path);
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        // With no further NUL, find gives npos and the minimum makes the end of the text the end
        // of the entry.
        std::size_t end = std::min(text.find('\0', start), text.size());
        std::string entry = text.substr(start, end - start);
        std::size_t equals = std::min(entry.find('='), entry.size());
        entries.emplace_back(entry.substr(0, equals),
                             equals < entry.size() ? entry.substr(equals + 1) : "");
        start = end + 1;
    }
    return entries;
}

} // namespace cad
