// SPDX-License-Identifier: MIT
#pragma once
// What the screens tell the window: the dots per inch it is shown at, the user's message
// font at that resolution, and the monitors' work areas.
#include <vector>

#include "win32gui/Win32Gui.h"

// The window's monitor's (per-monitor awareness), or the screen's where the system has no such.
int WindowDpi(HWND window);
// The font of message boxes at that resolution; the caller deletes it.
HFONT MessageFont(int dpi, bool bold);

struct MonitorArea {
    HMONITOR Monitor = nullptr;
    RECT Work{};  // free of task bars
    RECT Whole{}; // the monitor itself
};
std::vector<MonitorArea> MonitorAreas();
