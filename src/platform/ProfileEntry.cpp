// SPDX-License-Identifier: MIT
#include "platform/ProfileEntry.h"

#include <string_view>

#include "platform/Text.h"

namespace platform {

namespace {
// Decides by character checks alone, without writing anything, whether an INI entry would read
// back unchanged.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}
} // namespace

bool ReadsBackAsWritten(const std::string &section, const std::optional<std::string> &key,
                        const std::optional<std::string> &value) {
    if (HasLineBreak(section) || section.find(']') != std::string::npos)
        return false;
    if (key) {
        // The key is tested without its outer blanks, so "  ;x" is refused just as ";x" is; an
        // empty key passes.
        const auto name = TrimBlanks(*key);
        if (HasLineBreak(*key) || key->find('=') != std::string::npos ||
            (!name.empty() && (name.front() == '[' || name.front() == ';')))
            return false;
    }
    return !value || !HasLineBreak(*value);
}

} // namespace platform
