// SPDX-License-Identifier: MIT
#pragma once
// The server's time in the platform's SYSTEMTIME, both ways: for its locale's date texts and
// for the dates that cross the COM boundary.
#include "cad/Server.h"
#include "platform/win32/WindowsApi.h"

namespace cad {

inline SYSTEMTIME SystemTimeOf(const DateTime &time) {
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(time.Year);
    system.wMonth = static_cast<WORD>(time.Month);
    system.wDay = static_cast<WORD>(time.Day);
    system.wHour = static_cast<WORD>(time.Hour);
    system.wMinute = static_cast<WORD>(time.Minute);
    system.wSecond = static_cast<WORD>(time.Second);
    return system;
}

inline DateTime DateTimeOf(const SYSTEMTIME &system) {
    return DateTime{system.wYear, system.wMonth,  system.wDay,
                    system.wHour, system.wMinute, system.wSecond};
}

} // namespace cad
