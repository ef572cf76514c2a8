// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>

namespace cad {

// The path the kernel reached an open file or folder by (an O_PATH descriptor will do), every
// link resolved: one look-up, much cheaper than resolving one component after the other.
// nullopt when it cannot be had, or the file was removed meanwhile.
std::optional<std::string> PathOfDescriptor(int descriptor);

} // namespace cad
