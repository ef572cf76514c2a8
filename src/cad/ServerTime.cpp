// SPDX-License-Identifier: MIT
#include "cad/ServerTime.h"

#include <cstdio>
#include <ctime>

namespace cad {

namespace {
// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Reads exactly `width` digits at text[pos].
bool Digits(const std::string &text, std::size_t pos, std::size_t width, int &value) {
    // Checked before the loop, so that text[i] stays within the text.
    if (pos + width > text.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}
} // namespace

std::string FormatServerTime(const DateTime &time) {
    char text[32];
    // Zero padding puts each field where ParseServerTime looks for it: March 5th 2024, 07:08:09
    // becomes "2024-03-05T07:08:09", 19 characters.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.Year, time.Month,
                  time.Day, time.Hour, time.Minute, time.Second);
    return text;
}

std::optional<DateTime> ParseServerTime(const std::string &text) {
    DateTime time;
    // The length is tested first and || stops at the first failure, so text[4] and text[7] are
    // read only from a text of 10 or 19 characters.
    if (!(text.size() == 10 || text.size() == 19) || !Digits(text, 0, 4, time.Year) ||
        text[4] != '-' || !Digits(text, 5, 2, time.Month) || text[7] != '-' ||
        !Digits(text, 8, 2, time.Day))
        return std::nullopt;
    if (text.size() == 19) {
        if ((text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, time.Hour) ||
            text[13] != ':' || !Digits(text, 14, 2, time.Minute) || text[16] != ':' ||
            !Digits(text, 17, 2, time.Second))
            return std::nullopt;
    } else {
        time.Hour = time.Minute = time.Second = 0;
    }
    // The month's range is tested before DaysInMonth uses it. "2023-02-29" fails here, 29 being
    // more than 28, while "2024-02-29" passes.
    if (time.Month < 1 || time.Month > 12 || time.Day < 1 ||
        time.Day > DaysInMonth(time.Year, time.Month) || time.Hour > 23 || time.Minute > 59 ||
        time.Second > 59)
        return std::nullopt;
    return time;
}

DateTime LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two variants take their arguments in opposite order; both fill the caller's own struct.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    DateTime time;
    // std::tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    time.Year = local.tm_year + 1900;
    time.Month = local.tm_mon + 1;
    time.Day = local.tm_mday;
    time.Hour = local.tm_hour;
    time.Minute = local.tm_min;
    time.Second = local.tm_sec;
    return time;
}

std::tm BrokenDownTime(const DateTime &time) {
    std::tm tm{};
    // Takes off the offsets that LocalNow adds.
    tm.tm_year = time.Year - 1900;
    tm.tm_mon = time.Month - 1;
    tm.tm_mday = time.Day;
    tm.tm_hour = time.Hour;
    tm.tm_min = time.Minute;
    tm.tm_sec = time.Second;
    tm.tm_isdst = -1;
    return tm;
}

} // namespace cad
