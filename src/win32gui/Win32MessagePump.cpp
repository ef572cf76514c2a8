// SPDX-License-Identifier: MIT
#include "win32gui/Win32MessagePump.h"

#include "win32gui/Win32Gui.h"

namespace {

BOOL CALLBACK PaintWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window))
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}

} // namespace

void Win32MessagePump::DoEvents() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the program's loop, which ends once the walk has returned.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DeliverMessage(filter_, message);
    }
}

void Win32MessagePump::PaintNow() {
    // Only what is waiting to be painted: input and timers wait for the message loop.
    EnumThreadWindows(GetCurrentThreadId(), PaintWindow, 0);
}
