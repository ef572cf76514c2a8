// SPDX-License-Identifier: MIT
#include "win32gui/Shortcut.h"

#include <array>
#include <string>
#include <utility>

#include "platform/Text.h"

namespace {

// Turns a shortcut's text into an accelerator entry. AcceleratorOf takes the modifiers off the
// left, one per plus sign, and KeyOf finds the virtual key of what remains. Both compare in lower
// case, so a name in this table must be written in lower case to be found. A word that neither
// knows makes the whole result nullopt.
constexpr std::array<std::pair<std::string_view, WORD>, 13> NamedKeys = {{
    {"del", VK_DELETE},
    {"delete", VK_DELETE},
    {"ins", VK_INSERT},
    {"insert", VK_INSERT},
    {"esc", VK_ESCAPE},
    {"enter", VK_RETURN},
    {"tab", VK_TAB},
    {"space", VK_SPACE},
    {"backspace", VK_BACK},
    {"home", VK_HOME},
    {"end", VK_END},
    {"pgup", VK_PRIOR},
    {"pgdown", VK_NEXT},
}};

std::optional<WORD> KeyOf(std::string_view name) {
    const std::string key = platform::LowerCase(std::string(name));
    // The virtual-key codes of letters and digits are their upper-case ASCII codes: "f" gives 'F',
    // 70.
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9')))
        return static_cast<WORD>(key[0] >= 'a' ? key[0] - 'a' + 'A' : key[0]);
    // A lone "f" was taken above as the letter, and a leading zero as in "f05" is refused.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f' && key[1] >= '1' && key[1] <= '9') {
        int number = 0;
        for (char c : key.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        // "f12" gives VK_F1 + 11; "f25" passes the digit test but lies past F24, the last function
        // key.
        if (number >= 1 && number <= 24)
            return static_cast<WORD>(VK_F1 + number - 1);
        return std::nullopt;
    }
    for (const auto &[known, code] : NamedKeys) {
        if (key == known)
            return code;
    }
    return std::nullopt;
}

} // namespace

std::optional<ACCEL> AcceleratorOf(std::string_view shortcut, WORD command) {
    ACCEL accel{};
    // Without FVIRTKEY the key would be read as a character code.
    accel.fVirt = FVIRTKEY;
    accel.cmd = command;
    std::string_view rest = shortcut;
    for (;;) {
        // "Ctrl+Shift+F" loses "Ctrl+", then "Shift+", and leaves "F" for KeyOf.
        const std::size_t plus = rest.find('+');
        // A last "+" is the key itself ("Ctrl++").
        if (plus == std::string_view::npos || plus + 1 == rest.size())
            break;
        const std::string modifier = platform::LowerCase(std::string(rest.substr(0, plus)));
        if (modifier == "ctrl")
            accel.fVirt |= FCONTROL;
        else if (modifier == "shift")
            accel.fVirt |= FSHIFT;
        else if (modifier == "alt")
            accel.fVirt |= FALT;
        else
            return std::nullopt;
        rest.remove_prefix(plus + 1);
    }
    if (rest == "+") {
        accel.key = VK_OEM_PLUS;
        return accel;
    }
    // "Ctrl+" ends the loop uncut, since its plus sign is last, and is refused here as an unknown
    // name.
    const std::optional<WORD> key = KeyOf(rest);
    if (!key)
        return std::nullopt;
    accel.key = *key;
    return accel;
}
