// SPDX-License-Identifier: MIT
#pragma once
// The calendar of a moment in the user's zone, in the forms both platforms' C libraries give.
#include <cstdint>
#include <ctime>

namespace platform {

// The moment in the local zone (thread-safe: localtime_r on Linux, localtime_s on Windows).
std::tm LocalTime(std::time_t moment);

// The seconds since the epoch of a calendar time read as UTC (tm_isdst and the week day are
// ignored; fields out of range carry over as in mktime).
std::int64_t UtcSeconds(const std::tm &utc);

// How far east of UTC the local zone is at that moment, in seconds.
std::int64_t UtcOffsetSeconds(std::time_t moment);

} // namespace platform
