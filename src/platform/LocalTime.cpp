// SPDX-License-Identifier: MIT
#include "platform/LocalTime.h"

#include <chrono>

namespace platform {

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
    const int yearIndex = months >= 0 ? months / 12 : (months - 11) / 12;
    const auto month = static_cast<unsigned>(months - yearIndex * 12 + 1);
    const sys_days first = year{1900 + yearIndex} / std::chrono::month{month} / 1;
    return static_cast<std::int64_t>(first.time_since_epoch().count() + utc.tm_mday - 1) * 86400 +
           static_cast<std::int64_t>(utc.tm_hour) * 3600 +
           static_cast<std::int64_t>(utc.tm_min) * 60 + utc.tm_sec;
}

std::int64_t UtcOffsetSeconds(std::time_t moment) {
    return UtcSeconds(LocalTime(moment)) - static_cast<std::int64_t>(moment);
}

} // namespace platform
