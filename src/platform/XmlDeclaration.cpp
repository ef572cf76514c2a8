// SPDX-License-Identifier: MIT
#include "platform/XmlDeclaration.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/Error.h"
#include "platform/Text.h"

namespace platform {

std::string DeclaredXmlEncoding(const std::string &bytes) {
    if (!bytes.starts_with("<?xml"))
        return {};
    // Without a closing "?>" find gives npos, which min turns into the length of the whole text.
    const std::string_view declaration =
        std::string_view(bytes).substr(0, std::min(bytes.find("?>"), bytes.size()));
    const auto name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return {};
    // 8 is the length of "encoding"; blanks may stand on both sides of the "=".
    std::string_view rest = TrimBlanks(declaration.substr(name + 8));
    if (!rest.starts_with('='))
        return {};
    rest = TrimBlanks(rest.substr(1));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\''))
        return {};
    // The value ends at the same kind of quote that opened it: for 'UTF-8' end is 6 and the five
    // characters from 1 are returned.
    const auto end = rest.find(rest.front(), 1);
    return end == std::string_view::npos ? std::string() : std::string(rest.substr(1, end - 1));
}

std::string XmlCharacterReference(char32_t c) {
    // The number is decimal: U+20AC gives "&#8364;".
    return "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
}

void RaiseXmlUnwritable(const std::string &why, const std::string &path) {
    throw Failure(ErrPathFileAccess,
                  StandardErrorText(ErrPathFileAccess) + ": " + why + ": " + path);
}

} // namespace platform
