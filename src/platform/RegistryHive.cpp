// SPDX-License-Identifier: MIT
#include "platform/RegistryHive.h"

namespace platform {

// Builds registry values as raw bytes tagged with their type; a DWORD goes in lowest byte first,
// so 0x12345678 is stored as 78 56 34 12.
RegValue RegValue::Dword(std::uint32_t value) {
    RegValue result;
    result.Type = RegType::Dword;
    for (int shift = 0; shift < 32; shift += 8)
        result.Data.push_back(static_cast<std::uint8_t>(value >> shift));
    return result;
}

RegValue RegValue::Text(const std::string &text) {
    RegValue result;
    result.Type = RegType::String;
    result.Data.assign(text.begin(), text.end());
    return result;
}

} // namespace platform
