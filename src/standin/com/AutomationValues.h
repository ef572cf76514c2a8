// SPDX-License-Identifier: MIT
#pragma once
// The C++ server's values as automation values and back. Texts going out that are not UTF-8
// carry U+FFFD where the bytes are broken; texts coming in are UTF-16 made UTF-8.
#include <string>
#include <vector>

#include "cad/Server.h"
#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <oaidl.h>

namespace cad {

BSTR TextValue(const std::string &text);
std::string TextArgument(BSTR text);
VARIANT_BOOL BoolValue(bool flag);
// Failure 5 for a time the platform's dates cannot hold.
DATE DateValue(const DateTime &time);
// Replaces what the caller's array variable held with the texts, index 0 first.
void ReplaceTextArray(SAFEARRAY **variable, const std::vector<std::string> &texts);

} // namespace cad
