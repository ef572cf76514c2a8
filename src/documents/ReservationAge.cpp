// SPDX-License-Identifier: MIT
#include "documents/ReservationAge.h"

#include <ctime>

#include "cad/ServerTime.h"

namespace {

constexpr std::int64_t Hour = 3600;
constexpr std::int64_t Day = 24 * Hour;
constexpr std::int64_t DaysPerYear = 365;

// Both times are read the same way, so the gap between them is right whatever the zone.
std::int64_t SecondsOf(const cad::DateTime &time) {
    std::tm tm = cad::BrokenDownTime(time);
    return static_cast<std::int64_t>(::timegm(&tm));
}

} // namespace

std::int64_t SecondsBetween(const cad::DateTime &since, const cad::DateTime &now) {
    return SecondsOf(now) - SecondsOf(since);
}

cad::DateTime SecondsBefore(const cad::DateTime &time, std::int64_t seconds) {
    const auto at = static_cast<std::time_t>(SecondsOf(time) - seconds);
    std::tm tm{};
    ::gmtime_r(&at, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string AgeText(std::int64_t seconds) {
    if (seconds < Hour)
        return "< 1 h";
    if (seconds < Day)
        return std::to_string(seconds / Hour) + " h";
    const std::int64_t days = seconds / Day;
    if (days < DaysPerYear)
        return std::to_string(days) + " d";
    std::string text = std::to_string(days / DaysPerYear) + " y";
    if (days % DaysPerYear != 0)
        text += " " + std::to_string(days % DaysPerYear) + " d";
    return text;
}

std::string AgeText(const std::optional<cad::DateTime> &since, const cad::DateTime &now) {
    return since ? AgeText(SecondsBetween(*since, now)) : std::string();
}
