// SPDX-License-Identifier: MIT
#pragma once
// A menu item's shortcut as the user reads it ("Ctrl+Shift+F", "Del", "F5") as an entry of
// the window's accelerator table.
#include <optional>
#include <string_view>

#include "win32gui/Win32Gui.h"

// nullopt for "" and for a text that names no key.
std::optional<ACCEL> AcceleratorOf(std::string_view shortcut, WORD command);
