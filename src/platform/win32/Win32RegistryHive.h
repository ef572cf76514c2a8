// SPDX-License-Identifier: MIT
#pragma once
// HKEY_CURRENT_USER through the registry functions (RegOpenKeyExW, RegQueryValueExW,
// RegCreateKeyExW, RegSetValueExW). Strings are REG_SZ (REG_EXPAND_SZ read as they stand),
// UTF-8 inside; the empty name is the key's default value. A refusal of the platform is a
// Failure: 70 access denied, 5 anything else.
#include "platform/RegistryHive.h"

namespace platform {

class Win32RegistryHive : public RegistryHive {
  public:
    bool KeyExists(const std::string &key) override;
    std::optional<RegValue> QueryValue(const std::string &key, const std::string &name) override;
    void CreateKey(const std::string &key) override;
    void SetValue(const std::string &key, const std::string &name, const RegValue &value) override;
};

} // namespace platform
