// SPDX-License-Identifier: MIT
#pragma once
// The registry wrappers: a 32-bit value under a key of a predefined root. Neither ever fails
// towards its caller.
#include <cstdint>
#include <string>

#include "shell/Ports.h"

enum class RegistryRoot { CurrentUser };

// 0 when the key or the value is missing, of another type than REG_DWORD, longer than 4
// bytes, or cannot be read. Never creates the key.
std::int32_t ReadRegistryDword(const Ports &ports, RegistryRoot root, const std::string &subKey,
                               const std::string &valueName);

// Creates the key when missing and sets the value as REG_DWORD; a failure goes unnoticed.
void WriteRegistryDword(const Ports &ports, RegistryRoot root, const std::string &subKey,
                        const std::string &valueName, std::int32_t value);

// The same write for a caller that must know whether the value was set: a failure is raised.
void SetRegistryDword(const Ports &ports, RegistryRoot root, const std::string &subKey,
                      const std::string &valueName, std::int32_t value);
