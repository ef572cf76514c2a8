// SPDX-License-Identifier: MIT
#include "shell/UpdateStatusbar.h"

#include <gtest/gtest.h>

#include <string>

#include "FormFixture.h"

namespace {

using controls::PanelAutoSize;

// Runs UpdateStatusbar on a newly built form and compares the texts and auto-size modes of status
// bar panels 1 and 2. A row pairs a project kind name with the exact text wanted in panel 2; the
// test stores the name in the session, makes the call and reads the panels back. The rows show
// "Single User", "Semi-Isolated" and "Kaverel" turning into "Pennaroc", while the other names, the
// empty one included, come out as they went in.
struct StatusCase {
    const char *KindName;
    const char *Panel2;
};

class UpdateStatusbarTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(UpdateStatusbarTest, ShowsTheUserAndTheModeWord) {
    const StatusCase c = GetParam();
    FormFixture f;
    f.session.CurrentReservationUser = "mkerrow";
    f.session.ProjectKindName = c.KindName;
    // As a document search leaves panel 1: fixed width, progress text.
    f.form.StatusBar1.SetAutoSize(1, PanelAutoSize::None);
    f.form.StatusBar1.SetWidth(1, 9000);
    f.form.StatusBar1.SetText(1, "Searching . . . /data");

    UpdateStatusbar(f.session, f.form.StatusBar1);

    EXPECT_EQ(f.form.StatusBar1.Panels(1).Text, "User name: mkerrow");
    EXPECT_EQ(f.form.StatusBar1.Panels(2).Text, c.Panel2);
    // Panel 1 was set to None above, so this passes only if the call itself switches auto-sizing
    // back on.
    EXPECT_EQ(f.form.StatusBar1.Panels(1).AutoSize, PanelAutoSize::Contents);
    EXPECT_EQ(f.form.StatusBar1.Panels(2).AutoSize, PanelAutoSize::Contents);
}

// Names match whole and by case: "single user" is kept as it is, and "Semi-Isolated no checkout"
// is not caught by its "Semi-Isolated" beginning.
INSTANTIATE_TEST_SUITE_P(Kinds, UpdateStatusbarTest,
                         ::testing::Values(StatusCase{"Single User", "Multi-User mode: Pennaroc"},
                                           StatusCase{"Shared", "Multi-User mode: Shared"},
                                           StatusCase{"Semi-Isolated", "Multi-User mode: Pennaroc"},
                                           StatusCase{"Semi-Isolated no checkout",
                                                      "Multi-User mode: Semi-Isolated no checkout"},
                                           StatusCase{"Kaverel", "Multi-User mode: Pennaroc"},
                                           StatusCase{"", "Multi-User mode: "},
                                           StatusCase{"single user",
                                                      "Multi-User mode: single user"}));

// No user is stored in the session here; the label must keep its trailing space with nothing after
// it.
TEST(UpdateStatusbar, EmptyUserLeavesTheLabelAlone) {
    FormFixture f;
    f.session.ProjectKindName = "Shared";
    UpdateStatusbar(f.session, f.form.StatusBar1);
    EXPECT_EQ(f.form.StatusBar1.Panels(1).Text, "User name: ");
}

} // namespace
