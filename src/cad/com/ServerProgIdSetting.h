// SPDX-License-Identifier: MIT
#pragma once
// Which COM server the program connects to: the text value "ServerProgID" of
// HKEY_CURRENT_USER\Software\Pennaroc, the stand-in's ProgID when it is missing or empty.
#include <string>

#include "platform/RegistryHive.h"

namespace cad {

inline constexpr char ServerProgIdKey[] = "Software\\Pennaroc";
inline constexpr char ServerProgIdValue[] = "ServerProgID";

std::string ServerProgIdSetting(platform::RegistryHive &registry);

} // namespace cad
