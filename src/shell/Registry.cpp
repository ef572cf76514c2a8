// SPDX-License-Identifier: MIT
#include "shell/Registry.h"

namespace {

// An enumerator added to RegistryRoot needs its own returning case here: leaving the switch hands
// out the current user's hive.
platform::RegistryHive &HiveOf(const Ports &ports, RegistryRoot root) {
    switch (root) {
    case RegistryRoot::CurrentUser:
        break;
    }
    return *ports.Registry;
}

} // namespace

std::int32_t ReadRegistryDword(const Ports &ports, RegistryRoot root, const std::string &subKey,
                               const std::string &valueName) {
    // Bad type, missing key and a raised failure end in the same 0, so a caller cannot tell them
    // from a stored 0.
    try {
        platform::RegistryHive &hive = HiveOf(ports, root);
        if (!hive.KeyExists(subKey))
            return 0;
        const auto value = hive.QueryValue(subKey, valueName);
        if (!value || value->Type != platform::RegType::Dword || value->Data.size() > 4)
            return 0;
        // Shorter data fills the low bytes of the zeroed 4-byte buffer.
        std::uint32_t result = 0;
        // The size check above keeps the shift at 24 or less. Bytes 01 02 give 1 + 2 * 256 = 513;
        // empty data gives 0.
        for (std::size_t i = 0; i < value->Data.size(); ++i)
            result |= static_cast<std::uint32_t>(value->Data[i]) << (8 * i);
        // The bits are kept, so FF FF FF FF comes back as -1 and is written back unchanged by the
        // cast in SetRegistryDword.
        return static_cast<std::int32_t>(result);
    } catch (...) {
        return 0;
    }
}

void SetRegistryDword(const Ports &ports, RegistryRoot root, const std::string &subKey,
                      const std::string &valueName, std::int32_t value) {
    HiveOf(ports, root)
        .SetValue(subKey, valueName, platform::RegValue::Dword(static_cast<std::uint32_t>(value)));
}

void WriteRegistryDword(const Ports &ports, RegistryRoot root, const std::string &subKey,
                        const std::string &valueName, std::int32_t value) {
    try {
        SetRegistryDword(ports, root, subKey, valueName, value);
    } catch (...) {
        // The platform's write reports nothing to this caller either.
    }
}
