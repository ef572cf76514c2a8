// SPDX-License-Identifier: MIT
#pragma once
// Automation results as the server interface gives them: text, 32-bit integer, boolean, date,
// object, array of texts. Each converts what the component sent as the platform would
// (VariantChangeType, in the user's locale); what cannot be converted fails with 13 (Type
// mismatch) or 6 (Overflow), naming the member.
#include <cstdint>
#include <string>
#include <vector>

#include "cad/Server.h"
#include "platform/win32/WindowsApi.h"
// after windows.h, which they need
#include <oaidl.h>
#include <wrl/client.h>

namespace cad {

std::string TextOf(const VARIANT &value, const char *member);
std::int32_t Int32Of(const VARIANT &value, const char *member);
bool BoolOf(const VARIANT &value, const char *member);
DateTime DateTimeOf(const VARIANT &value, const char *member);
// nullptr for an empty value, a null value and Nothing.
Microsoft::WRL::ComPtr<IDispatch> ObjectOf(const VARIANT &value, const char *member);
// From the lower bound up; a null array is no texts.
std::vector<std::string> TextsOf(SAFEARRAY *array, const char *member);

} // namespace cad
