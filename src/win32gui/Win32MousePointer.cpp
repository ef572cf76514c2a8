// SPDX-License-Identifier: MIT
#include "win32gui/Win32MousePointer.h"

#include "win32gui/Win32Gui.h"

// A pointer already current is not set again; whatever is not Hourglass shows as the arrow.
void Win32MousePointer::Set(platform::Pointer pointer) {
    if (pointer == current_)
        return;
    current_ = pointer;
    SetCursor(LoadCursorW(nullptr, pointer == platform::Pointer::Hourglass ? IDC_WAIT : IDC_ARROW));
}
