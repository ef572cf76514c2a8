// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {
class PrivateProfile;
}

namespace cad {

// The entries of one INI section as (key, value) pairs in file order; the value is the text
// after the first "=" ("" when an entry has none).
std::vector<std::pair<std::string, std::string>>
ReadProfileSection(platform::PrivateProfile &profile, const std::string &section,
                   const std::string &path);

} // namespace cad
