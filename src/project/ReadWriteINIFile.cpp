// SPDX-License-Identifier: MIT
#include "project/ReadWriteINIFile.h"

namespace {
// Turns private-profile calls into plain values: a success flag, one string, or a list of entries.
// The two sizes are passed as buffer limits, so longer text arrives cut.
constexpr std::size_t ValueBufferSize = 255;
constexpr std::size_t SectionBufferSize = 32767;
} // namespace

std::int16_t WriteIniValue(platform::PrivateProfile &profile, const std::string &section,
                           const std::optional<std::string> &key,
                           const std::optional<std::string> &value, const std::string &path) {
    return profile.WriteString(section, key, value, path) ? 1 : 0;
}

std::string ReadIniValue(platform::PrivateProfile &profile, const std::string &section,
                         const std::string &key, const std::string &path) {
    // With "" as the default, a missing key and an empty value look the same to the caller.
    return profile.GetString(section, key, "", ValueBufferSize, path);
}

void ReadIniSection(platform::PrivateProfile &profile, const std::string &section,
                    const std::string &path, std::vector<std::string> &entries) {
    const std::string text = profile.GetSection(section, SectionBufferSize, path);
    // An entry cut by the buffer has lost its NUL and is not taken.
    std::size_t position = 0;
    while (position < text.size()) {
        // Entries are separated by NULs inside one string: "a=1", NUL, "b=2", NUL, "c=" appends
        // "a=1" and "b=2" and drops "c=".
        const std::size_t end = text.find('\0', position);
        if (end == std::string::npos)
            break;
        entries.push_back(text.substr(position, end - position));
        position = end + 1;
    }
}
