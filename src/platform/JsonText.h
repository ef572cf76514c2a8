// SPDX-License-Identifier: MIT
#pragma once
// JSON text for the admin tool's listings and the audit log: string literals that are always
// valid UTF-8, and a reader for the flat objects those lines hold.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// text as a JSON string literal, quotes included: valid UTF-8 (see ValidUtf8 in
// platform/Utf8Text.h), control
// characters escaped.
std::string JsonString(const std::string &text);

// One value of a flat object: a string, a whole number or null.
using JsonValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using JsonObject = std::map<std::string, JsonValue>;

// The object that text holds (blanks around it allowed), when it is one object whose values
// are strings, whole numbers or null; nullopt for anything else.
std::optional<JsonObject> ParseFlatJsonObject(const std::string &text);

} // namespace platform
