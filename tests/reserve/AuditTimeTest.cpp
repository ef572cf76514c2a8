// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reserve/AuditTrail.h"

namespace {

// Checks that ParseAuditTime turns texts into the right instant or nothing, and that it reads back
// what FormatAuditTime writes in the machine's own zone.
const std::time_t Moment = 1709649000; // 2024-03-05T14:30:00Z

TEST(AuditTime, TextsWithAnOffsetReadTheSameInAnyZone) {
    // 15:30 at +0100 is 14:30 UTC, hence the same Moment. An offset of 24 hours, one without
    // minutes, a blank before Z and 30 February give no value instead of a corrected one.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"2024-03-05T14:30:00Z", Moment},
        {"2024-03-05T15:30:00+0100", Moment},
        {"2024-03-05 14:30:00+00:00", Moment},
        {"2024-03-05T14:30:00+24:00", std::nullopt},
        {"2024-03-05T14:30:00+01", std::nullopt},
        {"2024-03-05T14:30:00 Z", std::nullopt},
        {"2024-02-30T00:00:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ParseAuditTime(text), expected) << text;
}

TEST(AuditTime, TheLocalZonesTextReadsBackWithAndWithoutItsOffset) {
    // Winter and summer, so a zone with daylight saving is read back in both of its offsets.
    for (std::time_t moment : {Moment, std::time_t{1719835200}}) {
        const std::string text = FormatAuditTime(moment);
        // 19 characters of date and time plus 6 of offset, such as +01:00; the first 19 alone are
        // read as local time.
        ASSERT_EQ(text.size(), 25u) << text;
        EXPECT_EQ(ParseAuditTime(text), moment) << text;
        EXPECT_EQ(ParseAuditTime(text.substr(0, 19)), moment) << text;
    }
}

} // namespace
