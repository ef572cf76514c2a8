// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shell/win32/LocaleDateText.h"

// Checks date and time texts for a locale passed in by name, so the machine's own settings don't
// matter. Exact midnight gives the date alone, while one second later gives 12:00:01 AM; en-GB
// puts the day first and uses 24 hours. Impossible dates come back as plain numbers.
TEST(Win32DateText, ShortDateAndLongTimeOfTheLocaleAndMidnightAlone) {
    struct Case {
        const wchar_t *locale;
        cad::DateTime time;
        const char *text;
    };
    const Case cases[] = {
        {L"en-US", {2024, 6, 11, 14, 5, 9}, "6/11/2024 2:05:09 PM"},
        {L"en-US", {2008, 1, 31, 0, 0, 0}, "1/31/2008"},
        {L"en-US", {2008, 1, 31, 0, 0, 1}, "1/31/2008 12:00:01 AM"},
        {L"en-US", {1999, 12, 31, 23, 59, 59}, "12/31/1999 11:59:59 PM"},
        {L"en-US", {2024, 2, 29, 12, 0, 0}, "2/29/2024 12:00:00 PM"},
        {L"en-GB", {2024, 6, 11, 9, 5, 9}, "11/06/2024 09:05:09"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateTextIn(c.locale, c.time), c.text) << c.text;
}

TEST(Win32DateText, ADateThePlatformRefusesIsShownInTheServerForm) {
    EXPECT_EQ(DateTextIn(L"en-US", {2024, 13, 40, 25, 0, 0}), "2024-13-40T25:00:00");
}
