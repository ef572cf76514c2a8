// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "documents/ReservationAge.h"

namespace {

// Checks the short text made of a reservation's age and the seconds counted between two local
// times. The cases are built from H and D, in seconds, so a year here is 365 * D.
constexpr std::int64_t H = 3600;
constexpr std::int64_t D = 24 * H;

struct AgeCase {
    std::int64_t Seconds;
    const char *Text;
};

// Ages are cut, not rounded: 2 y 41 d and 5 h drops the hours, and 3 h 59 min stays "3 h".
TEST(ReservationAge, TextInTheLargestUnitsThatFit) {
    const AgeCase cases[] = {
        {-5 * H, "< 1 h"}, // another machine's clock ahead of ours
        {0, "< 1 h"},
        {H - 1, "< 1 h"},
        {H, "1 h"},
        {3 * H + 59 * 60, "3 h"},
        {D - 1, "23 h"},
        {D, "1 d"},
        {12 * D + 23 * H, "12 d"},
        {364 * D, "364 d"},
        {365 * D, "1 y"},
        {(2 * 365 + 41) * D + 5 * H, "2 y 41 d"},
        {100 * 365 * D, "100 y"},
    };
    for (const AgeCase &c : cases)
        EXPECT_EQ(AgeText(c.Seconds), c.Text) << c.Seconds;
}

TEST(ReservationAge, MeasuredBetweenLocalTimesAcrossMonthsAndLeapDays) {
    const cad::DateTime since{2024, 2, 28, 22, 0, 0};
    EXPECT_EQ(SecondsBetween(since, {2024, 3, 1, 22, 0, 0}), 2 * D) << "29 February counts";
    EXPECT_EQ(SecondsBetween(since, {2025, 2, 28, 22, 0, 0}), 366 * D);
    // One day back gives 29 February 00:30; two and a half hours more give 28 February 22:00.
    EXPECT_EQ(SecondsBefore({2024, 3, 1, 0, 30, 0}, D + 2 * H + 30 * 60), since);
    EXPECT_EQ(AgeText(since, {2024, 2, 29, 1, 30, 0}), "3 h");
    EXPECT_EQ(AgeText(std::nullopt, {2024, 2, 29, 1, 30, 0}), "") << "nobody holds it";
}

} // namespace
