// SPDX-License-Identifier: MIT
#include "platform/LocalTime.h"

#include <chrono>

namespace platform {

// Both calls fill the caller's own struct, unlike std::localtime, whose shared result another
// thread could overwrite. Their arguments come in opposite order.
std::tm LocalTime(std::time_t moment) {
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &moment);
#else
    localtime_r(&moment, &local);
#endif
    return local;
}

std::int64_t UtcSeconds(const std::tm &utc) {
    using namespace std::chrono;
    // The month carries into the year first, so that sys_days sees a valid month.
    const int months = utc.tm_year * 12 + utc.tm_mon;
    // Rounds down for negative months too: -1 gives year index -1 and month 12, December 1899.
    const int yearIndex = months >= 0 ? months / 12 : (months - 11) / 12;
    const year_month_day first{year{1900 + yearIndex},
                               month{static_cast<unsigned>(months - yearIndex * 12 + 1)}, day{1}};
    const std::int64_t days =
        sys_days{first}.time_since_epoch().count() + std::int64_t{utc.tm_mday} - 1;
    // Day and time are plainly added, so values out of range carry over: day 0 is the last day of
    // the month before.
    return days * 86400 + std::int64_t{utc.tm_hour} * 3600 + std::int64_t{utc.tm_min} * 60 +
           utc.tm_sec;
}

// Reads the local clock as if it were UTC and takes the difference: two hours ahead of UTC gives
// 7200, places behind it a negative number.
std::int64_t UtcOffsetSeconds(std::time_t moment) {
    return UtcSeconds(LocalTime(moment)) - static_cast<std::int64_t>(moment);
}

} // namespace platform
