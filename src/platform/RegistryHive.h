// SPDX-License-Identifier: MIT
#pragma once
// The HKEY_CURRENT_USER hive. Key paths use "\" between parts and are matched without regard
// to letter case, as the platform does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RegType : std::uint32_t { String = 1, Binary = 3, Dword = 4, Other = 0xFFFFFFFF };

struct RegValue {
    RegType Type = RegType::Dword;
    std::vector<std::uint8_t> Data; // DWORD little-endian; strings without NUL

    static RegValue Dword(std::uint32_t value);
    static RegValue Text(const std::string &text);
};

class RegistryHive {
  public:
    virtual ~RegistryHive() = default;
    // Open only: true when the key exists.
    virtual bool KeyExists(const std::string &key) = 0;
    // nullopt when the key or the value is missing.
    virtual std::optional<RegValue> QueryValue(const std::string &key, const std::string &name) = 0;
    // Creates the key and its parents when missing; throws Failure when the hive is not writable.
    virtual void CreateKey(const std::string &key) = 0;
    // Creates the key when missing and sets the value; throws Failure when it cannot write.
    virtual void SetValue(const std::string &key, const std::string &name,
                          const RegValue &value) = 0;
};

} // namespace platform
