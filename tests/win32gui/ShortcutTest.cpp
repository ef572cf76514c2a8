// SPDX-License-Identifier: MIT
#include "win32gui/Shortcut.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Feeds shortcut texts to AcceleratorOf through one table and checks the ACCEL that comes back, or
// that none does. Modifier order and letter case make no difference, function keys stop at F24,
// and a modifier alone, an unknown one or a two-letter key gives no accelerator.
TEST(Shortcut, TheTextsAUserReadsBecomeAcceleratorsAndOthersNone) {
    struct Case {
        std::string Text;
        std::optional<std::pair<BYTE, WORD>> Accel; // modifiers beside FVIRTKEY, key
    };
    const std::vector<Case> cases = {
        {"Ctrl+N", {{FCONTROL, 'N'}}},
        {"ctrl+s", {{FCONTROL, 'S'}}},
        {"Ctrl+Shift+F", {{FCONTROL | FSHIFT, 'F'}}},
        {"Shift+Ctrl+F", {{FCONTROL | FSHIFT, 'F'}}},
        {"Alt+F4", {{FALT, VK_F4}}},
        {"Del", {{0, VK_DELETE}}},
        {"F12", {{0, VK_F12}}},
        {"F24", {{0, VK_F24}}},
        {"Ctrl+1", {{FCONTROL, '1'}}},
        {"Ctrl++", {{FCONTROL, VK_OEM_PLUS}}},
        {"", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"F25", std::nullopt},
        {"F0", std::nullopt},
        {"Hyper+X", std::nullopt},
        {"Ctrl+NN", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<ACCEL> accel = AcceleratorOf(c.Text, 1234);
        ASSERT_EQ(accel.has_value(), c.Accel.has_value()) << c.Text;
        if (!accel)
            continue;
        // Ctrl+Shift+F must give exactly FVIRTKEY | FCONTROL | FSHIFT, so a stray modifier bit
        // fails as well as a lacking one.
        EXPECT_EQ(accel->fVirt, FVIRTKEY | c.Accel->first) << c.Text;
        EXPECT_EQ(accel->key, c.Accel->second) << c.Text;
        EXPECT_EQ(accel->cmd, 1234) << c.Text;
    }
}

} // namespace
