// SPDX-License-Identifier: MIT
#pragma once
// Automation results as the server interface gives them: text, 32-bit integer, boolean, date,
// an object or nothing, an array of texts. Each converts what the component sent as the
// platform would (VariantChangeType, in the user's locale); what cannot be converted fails
// with 13 (Type mismatch) or 6 (Overflow), naming the member.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cad/Server.h"
#include "platform/win32/Dispatch.h"

namespace cad {

std::string TextOf(const VARIANT &value, const wchar_t *member);
std::int32_t Int32Of(const VARIANT &value, const wchar_t *member);
bool BoolOf(const VARIANT &value, const wchar_t *member);
DateTime DateTimeOf(const VARIANT &value, const wchar_t *member);
// nullopt for an empty value, a null value and Nothing.
std::optional<platform::DispatchObject> ObjectOrNothing(const VARIANT &value,
                                                        const wchar_t *member);
// From the lower bound up; a null array is no texts.
std::vector<std::string> TextsOf(SAFEARRAY *array, const wchar_t *member);

} // namespace cad
