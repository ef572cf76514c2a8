// SPDX-License-Identifier: MIT
#pragma once
// <windows.h> for the Win32 ports: the W functions are called by their own names, so the
// names of the ports' functions that the header would turn into macros are freed again.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <sddl.h>

#undef CopyFile
#undef DeleteFile
#undef MessageBox
