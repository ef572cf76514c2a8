// SPDX-License-Identifier: MIT
#pragma once
// The private-profile (INI) functions. Section and key names match in any letter case.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class PrivateProfile {
  public:
    virtual ~PrivateProfile() = default;

    // GetPrivateProfileString: the value of key (or def when the file, section or key is
    // missing), cut to size - 1 characters, as the caller's buffer would hold it.
    virtual std::string GetString(const std::string &section, const std::string &key,
                                  const std::string &def, std::size_t size,
                                  const std::string &path) = 0;

    // GetPrivateProfileSection: "key=value\0" per entry in file order and a final "\0"; the
    // result excludes that final NUL and is cut as a buffer of size would cut it.
    virtual std::string GetSection(const std::string &section, std::size_t size,
                                   const std::string &path) = 0;

    // WritePrivateProfileString: key nullopt deletes the section, value nullopt deletes the
    // key; creates file, section and key as needed. False when the platform refuses.
    virtual bool WriteString(const std::string &section, const std::optional<std::string> &key,
                             const std::optional<std::string> &value, const std::string &path) = 0;
};

} // namespace platform
