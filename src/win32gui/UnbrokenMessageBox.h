// SPDX-License-Identifier: MIT
#pragma once
// MessageBoxW with every line of its text shown in one piece: the platform's box wraps a line
// at a width of its own choosing, so the box is widened before it shows, as far as the
// screen's work area allows (only a line wider than that wraps).
#include <string>

#include "platform/win32/WindowsApi.h"

// As MessageBoxW: the identifier of the button pressed, 0 when the box could not be shown.
int UnbrokenMessageBox(HWND owner, const std::wstring &text, const std::wstring &title, UINT style);
