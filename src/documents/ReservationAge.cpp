// SPDX-License-Identifier: MIT
#include "documents/ReservationAge.h"

#include <chrono>

namespace {

// Measures how long a reservation has lasted, words it as a short text, and steps back from a time
// by a number of seconds. Both calculations go through SecondsOf, so SecondsBefore undoes exactly
// what SecondsBetween measures.
constexpr std::int64_t Minute = 60;
constexpr std::int64_t Hour = 60 * Minute;
constexpr std::int64_t Day = 24 * Hour;
constexpr std::int64_t DaysPerYear = 365;

// Both times are read the same way (as UTC, which has no gaps), so the gap between them is
// right whatever the zone.
std::int64_t SecondsOf(const cad::DateTime &time) {
    using namespace std::chrono;
    const sys_days date = year{time.Year} / time.Month / time.Day;
    return date.time_since_epoch().count() * Day + time.Hour * Hour + time.Minute * Minute +
           time.Second;
}

} // namespace

std::int64_t SecondsBetween(const cad::DateTime &since, const cad::DateTime &now) {
    return SecondsOf(now) - SecondsOf(since);
}

cad::DateTime SecondsBefore(const cad::DateTime &time, std::int64_t seconds) {
    using namespace std::chrono;
    const std::chrono::seconds at{SecondsOf(time) - seconds};
    // floor rounds down even before 1970, where a truncating cast would pick the following day;
    // rest therefore stays between 0 and 86399.
    const sys_days date = floor<days>(sys_seconds{at});
    const year_month_day civil{date};
    const auto rest = static_cast<int>((sys_seconds{at} - date).count());
    return {static_cast<int>(civil.year()),
            static_cast<int>(static_cast<unsigned>(civil.month())),
            static_cast<int>(static_cast<unsigned>(civil.day())),
            rest / 3600,
            rest / 60 % 60,
            rest % 60};
}

std::string AgeText(std::int64_t seconds) {
    // Units are rounded down: 7199 seconds is still "1 h", and 86400 is the first value shown in
    // days. A negative gap ends here too.
    if (seconds < Hour)
        return "< 1 h";
    if (seconds < Day)
        return std::to_string(seconds / Hour) + " h";
    const std::int64_t days = seconds / Day;
    if (days < DaysPerYear)
        return std::to_string(days) + " d";
    // 771 days give 771 / 365 = 2 with 41 left over, so "2 y 41 d"; 730 leave nothing and give "2
    // y".
    std::string text = std::to_string(days / DaysPerYear) + " y";
    if (days % DaysPerYear != 0)
        text += " " + std::to_string(days % DaysPerYear) + " d";
    return text;
}

std::string AgeText(const std::optional<cad::DateTime> &since, const cad::DateTime &now) {
    return since ? AgeText(SecondsBetween(*since, now)) : std::string();
}
