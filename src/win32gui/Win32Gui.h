// SPDX-License-Identifier: MIT
#pragma once
// <windows.h> and the common controls for the native view, with the names the ports' own
// functions share (MessageBox) freed again.
#include "platform/win32/WindowsApi.h"
// after windows.h, which they need
#include <commctrl.h>
#include <windowsx.h>

#undef MessageBox
