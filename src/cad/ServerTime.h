// SPDX-License-Identifier: MIT
#pragma once
// The text form of a reservation time in the store and on the admin command line:
// "YYYY-MM-DDTHH:MM:SS", local time.
#include <ctime>
#include <optional>
#include <string>

#include "cad/Server.h"

namespace cad {

std::string FormatServerTime(const DateTime &time);

// Accepts "YYYY-MM-DDTHH:MM:SS", the same with a blank for "T", and "YYYY-MM-DD" (midnight).
// nullopt for anything else, an impossible date included.
std::optional<DateTime> ParseServerTime(const std::string &text);

DateTime LocalNow();

// The time's fields in a std::tm (tm_isdst -1: let the library decide), for the C time
// functions; weekday and day of the year are left to them.
std::tm BrokenDownTime(const DateTime &time);

} // namespace cad
