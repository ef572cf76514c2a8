// SPDX-License-Identifier: MIT
#include "cad/com/ServerProgIdSetting.h"

#include "cad/ServerProgId.h"

namespace cad {

// Reads the ProgID from the registry on each call; a missing value, a value of another type and an
// empty text all give StandInServerProgId.
std::string ServerProgIdSetting(platform::RegistryHive &registry) {
    const std::optional<platform::RegValue> value =
        registry.QueryValue(ServerProgIdKey, ServerProgIdValue);
    if (!value || value->Type != platform::RegType::String || value->Data.empty())
        return StandInServerProgId;
    return std::string(value->Data.begin(), value->Data.end());
}

} // namespace cad
