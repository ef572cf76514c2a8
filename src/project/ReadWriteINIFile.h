// SPDX-License-Identifier: MIT
#pragma once
// Module ReadWriteINIFile: the three wrappers over the private-profile functions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/PrivateProfile.h"

// Writes value under key in section; a null key deletes the section, a null value the key.
// Nonzero on success; a refused write changes nothing.
std::int16_t WriteIniValue(platform::PrivateProfile &profile, const std::string &section,
                           const std::optional<std::string> &key,
                           const std::optional<std::string> &value, const std::string &path);
// The key's value, at most 254 characters; "" when the file, section or key is missing.
std::string ReadIniValue(platform::PrivateProfile &profile, const std::string &section,
                         const std::string &key, const std::string &path);
// Appends the section's entries ("key=value") in file order; a missing or empty section
// leaves entries as they were.
void ReadIniSection(platform::PrivateProfile &profile, const std::string &section,
                    const std::string &path, std::vector<std::string> &entries);
