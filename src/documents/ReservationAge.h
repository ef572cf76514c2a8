// SPDX-License-Identifier: MIT
#pragma once
// How long a document has been checked out, as the list's "Checked Out For" column shows it:
// "< 1 h", "3 h", "12 d", "2 y 41 d" (years of 365 days), the larger unit alone when the
// smaller is 0 ("2 y").
#include <cstdint>
#include <optional>
#include <string>

#include "cad/Server.h"

// Seconds from `since` to `now`, both local times as the server gives them.
std::int64_t SecondsBetween(const cad::DateTime &since, const cad::DateTime &now);

// The local time that many seconds before `time`.
cad::DateTime SecondsBefore(const cad::DateTime &time, std::int64_t seconds);

// A time after now (another machine's clock) counts as just now.
std::string AgeText(std::int64_t seconds);

// Empty for a document nobody holds.
std::string AgeText(const std::optional<cad::DateTime> &since, const cad::DateTime &now);
