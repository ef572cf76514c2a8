// SPDX-License-Identifier: MIT
#include "shell/ErrorReporting.h"

#include <gtest/gtest.h>
#include <memory>

#include "support/ScriptedDialogs.h"

namespace {

// Tests that ShowError puts up a box for a permission failure alone, empties the error record in
// every case tried, and lets no exception out. The first test runs a table of error numbers
// against scripted dialogs and compares the box with this text; the second swaps in dialogs that
// throw.
const std::string PermissionBox = "Modul: <Process>\r"
                                  "Error: Permission denied: /p/Temp$$$00.kpj\r"
                                  "\r"
                                  "Hint: \r"
                                  "You need full access rights to files and directories\r"
                                  "from your Corvane project.\r";

struct ShowErrorCase {
    std::int32_t number;
    const char *text;
    bool shown;
};

TEST(ShowError, ShowsTheBoxForPermissionFailuresAloneAndClearsTheRecord) {
    const ShowErrorCase cases[] = {
        {platform::ErrPermissionDenied, "Permission denied: /p/Temp$$$00.kpj", true},
        {platform::ErrFileNotFound, "File not found: /p/P.kpj", false},
        {platform::ErrIndexOutOfRange, "Subscript out of range", false},
        {platform::ErrOleConnection, "OLE connection not possible", false},
        {0, "", false},
    };
    for (const ShowErrorCase &c : cases) {
        // Fresh dialogs for each case keep Shown limited to the boxes of that case.
        auto dialogs = std::make_shared<ScriptedDialogs>();
        // An answer is queued only where a box is expected.
        if (c.shown)
            dialogs->QueueAnswer(platform::Answer::OK);
        platform::ErrorRecord err{c.number, c.text};

        ShowError(*dialogs, "<Process>", err);

        // The record has to be empty even when no box was shown, or a stale error would still
        // count as pending afterwards.
        EXPECT_FALSE(err.Pending()) << c.number;
        EXPECT_EQ(err.Description, "") << c.number;
        ASSERT_EQ(dialogs->Shown.size(), c.shown ? 1u : 0u) << c.number;
        if (c.shown) {
            const ShownBox &box = dialogs->Shown.front();
            EXPECT_EQ(box.Text, PermissionBox);
            EXPECT_EQ(box.Title, "Corvane Pennaroc");
            EXPECT_EQ(box.Buttons, platform::Buttons::OK);
            EXPECT_EQ(box.Icon, platform::Icon::Critical);
        }
    }
}

class FailingDialogs : public ScriptedDialogs {
  public:
    platform::Answer MessageBox(const std::string &, const std::string &, platform::Buttons,
                                platform::Icon) override {
        throw platform::Failure(platform::ErrInternal, "no display");
    }
};

TEST(ShowError, NeverFailsTowardsItsCaller) {
    FailingDialogs dialogs;
    // The number must be the one that brings up a box; with another, the throwing MessageBox would
    // not be reached and the test would prove nothing.
    platform::ErrorRecord err{platform::ErrPermissionDenied, "Permission denied"};
    EXPECT_NO_THROW(ShowError(dialogs, "<Process>", err));
    EXPECT_FALSE(err.Pending());
}

} // namespace
