// SPDX-License-Identifier: MIT
#pragma once
// What the window keeps between runs, per user under HKEY_CURRENT_USER\Software\Pennaroc:
// its frame, the list's column widths and the folders its dialogs last used; and where the
// window shows at start, from what was kept and the screens there are now.
#include <optional>
#include <string>
#include <vector>

#include "platform/RegistryHive.h"

// In twips, on the whole desktop (a screen left of the first one has negative lefts).
struct TwipsRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool Contains(const TwipsRect &inner) const;
    bool operator==(const TwipsRect &) const = default;
};

struct RememberedWindow {
    std::optional<TwipsRect> Frame; // none before the first run ends
    std::vector<int> ColumnWidths;  // twips, one per column; empty before the first run ends
    std::string SaveFolder;         // the save dialog's last folder
    std::string SearchFolder;       // the folder last searched
};

inline constexpr const char *RememberedWindowKey = "Software\\Pennaroc";
// The window's frame when first shown.
inline constexpr int FirstFrameWidth = 11436;
inline constexpr int FirstFrameHeight = 7044;

// What the hive holds; a value that is missing or unreadable counts as never kept, and so
// does a frame with any of its four values missing.
RememberedWindow ReadRememberedWindow(platform::RegistryHive &registry);
// Failures are ignored: losing the window's place must not disturb the end of a run.
void WriteRememberedWindow(platform::RegistryHive &registry, const RememberedWindow &window);

struct WindowPlacement {
    TwipsRect Frame;
    std::vector<int> ColumnWidths;
};

// The kept frame where it lies whole on one of the screens; else the kept size, when it fits,
// centred on the pointer's screen; else the first size, centred there. The kept column widths
// when there is one for every column and none is wider than that screen; else the first ones.
// screens: each screen's area free of panels; pointerScreen: the index of the pointer's one.
WindowPlacement PlaceWindow(const RememberedWindow &remembered,
                            const std::vector<TwipsRect> &screens, std::size_t pointerScreen,
                            const std::vector<int> &firstColumnWidths);
