// SPDX-License-Identifier: MIT
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace {

std::tm Calendar(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return tm;
}

TEST(LocalTime, UtcSecondsReckonsTheCalendarAndCarriesFieldsOutOfRange) {
    struct Case {
        std::tm utc;
        std::int64_t seconds;
    };
    const std::vector<Case> cases = {
        {Calendar(1970, 1, 1), 0},
        {Calendar(2024, 3, 5, 14, 30), 1709649000},
        {Calendar(2024, 2, 29, 23, 59, 59), 1709251199}, // a leap day
        {Calendar(2100, 3, 1), 4107542400},              // 2100 is no leap year
        {Calendar(1969, 12, 31, 23, 59, 59), -1},
        {Calendar(2024, 13, 1), 1735689600},        // month 13 is January of the next year
        {Calendar(2024, 0, 1), 1701388800},         // month 0 is December of the year before
        {Calendar(2024, 3, 0), 1709164800},         // day 0 is the last of the month before
        {Calendar(2024, 3, 5, 24, 60), 1709686800}, // hour 24 and minute 60 carry
    };
    for (const Case &c : cases) {
        EXPECT_EQ(platform::UtcSeconds(c.utc), c.seconds)
            << c.utc.tm_year + 1900 << "-" << c.utc.tm_mon + 1 << "-" << c.utc.tm_mday;
    }
}

TEST(LocalTime, TheLocalCalendarAndOffsetAgreeWithTheCLibrarysInverse) {
    // A winter and a summer moment, so a zone with daylight saving shows both of its offsets.
    for (std::time_t moment : {std::time_t{1704110400}, std::time_t{1719835200}}) {
        std::tm local = platform::LocalTime(moment);
        EXPECT_EQ(std::mktime(&local), moment);
        // The UTC calendar read as local time lies the offset before the moment.
        std::tm utc = *std::gmtime(&moment);
        utc.tm_isdst = -1;
        EXPECT_EQ(platform::UtcOffsetSeconds(moment), moment - std::mktime(&utc)) << moment;
    }
}

} // namespace
