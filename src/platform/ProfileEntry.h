// SPDX-License-Identifier: MIT
#pragma once
// The entries a private-profile write may make: those that read back as written. A line
// break anywhere, "]" in a section name, "=" in a key or a key that would read as a comment
// or a section would make other lines than the one asked for (an injected section, a lost
// key), so every implementation refuses them as the platform refuses a write.
#include <optional>
#include <string>

namespace platform {

bool ReadsBackAsWritten(const std::string &section, const std::optional<std::string> &key,
                        const std::optional<std::string> &value);

} // namespace platform
