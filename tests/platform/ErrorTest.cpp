// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/Error.h"

using platform::ContinuePast;
using platform::ErrorRecord;
using platform::Failure;

// ContinuePast returns whether the step went through and stores a failure in the record instead of
// letting it escape.
TEST(ContinuePast, KeepsTheLastFailureAndGoesOn) {
    ErrorRecord err;
    int steps = 0;
    EXPECT_FALSE(ContinuePast(err, [&] { platform::Raise(platform::ErrPermissionDenied); }));
    // Shows that a step after a failed one still runs.
    EXPECT_TRUE(ContinuePast(err, [&] { ++steps; }));
    EXPECT_EQ(err.Number, platform::ErrPermissionDenied); // a later success does not clear it
    EXPECT_FALSE(ContinuePast(err, [&] { throw Failure(53, "File not found"); }));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(err.Number, 53);
    EXPECT_EQ(err.Description, "File not found");
    // Only an explicit Clear empties the record: number, pending state and description.
    err.Clear();
    EXPECT_FALSE(err.Pending());
    EXPECT_EQ(err.Description, "");
}

TEST(ContinuePast, CarriesForeignExceptionsWithTheirText) {
    ErrorRecord err;
    // An exception that isn't a Failure has no number of its own, so it gets ErrInternal and keeps
    // its what() text.
    EXPECT_FALSE(ContinuePast(err, [] { throw std::out_of_range("bad position"); }));
    EXPECT_EQ(err.Number, platform::ErrInternal);
    EXPECT_EQ(err.Description, "bad position");
}

TEST(Raise, GivesThePlatformTextAndDetail) {
    try {
        platform::Raise(platform::ErrPermissionDenied, "/x/y.kpj");
        // Reached only if Raise comes back instead of throwing.
        FAIL() << "Raise returned";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.Number(), 70);
        // The standard text, a colon and the detail are joined; without a detail the standard text
        // stands alone.
        EXPECT_EQ(failure.Text(), "Permission denied: /x/y.kpj");
    }
    EXPECT_EQ(platform::StandardErrorText(platform::ErrOleConnection),
              "OLE connection not possible");
}
