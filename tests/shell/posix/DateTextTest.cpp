// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "shell/DateText.h"
#include "support/ScopedEnvironment.h"

namespace {

// The C locale's short date and long time, whatever the machine's locale.
class DateTextInC : public ::testing::Test {
  private:
    // LC_ALL outranks LC_TIME and LANG, so this one variable settles the date and time forms.
    ScopedEnvironment locale_{"LC_ALL", "C"};
};

} // namespace

TEST_F(DateTextInC, ShortDateAndLongTimeAndMidnightAlone) {
    // The time is dropped only when hour, minute and second are all zero: one second past midnight
    // already shows 00:00:01.
    const std::pair<cad::DateTime, const char *> cases[] = {
        {{2024, 6, 11, 14, 5, 9}, "06/11/24 14:05:09"},
        {{2008, 1, 31, 0, 0, 0}, "01/31/08"},
        {{2008, 1, 31, 0, 0, 1}, "01/31/08 00:00:01"},
        {{1999, 12, 31, 23, 59, 59}, "12/31/99 23:59:59"},
        {{2024, 2, 29, 12, 0, 0}, "02/29/24 12:00:00"},
    };
    for (const auto &[time, text] : cases)
        EXPECT_EQ(DateText(time), text);
}

TEST_F(DateTextInC, ALocaleThatIsNotInstalledGivesTheCForms) {
    // Replaces the C value the fixture has set, so the fallback itself is what gives the expected
    // text.
    const ScopedEnvironment missing("LC_ALL", "no_SUCH.locale");
    EXPECT_EQ(DateText({2024, 6, 11, 14, 5, 9}), "06/11/24 14:05:09");
}
