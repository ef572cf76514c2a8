// SPDX-License-Identifier: MIT
#pragma once
// Checks that a call fails with exactly this number and text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Error.h"

inline void ExpectFailure(const std::function<void()> &call, std::int32_t number,
                          const std::string &text, const std::string &label) {
    try {
        call();
        ADD_FAILURE() << label << ": no failure";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), number) << label;
        EXPECT_EQ(failure.Text(), text) << label;
    }
}
