// SPDX-License-Identifier: MIT
#include "form/WindowStates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FormFixture.h"

namespace {

// nullopt: the item keeps the state it had before.
struct StateCase {
    WindowState State;
    // Save stands for both mnuSave and mnuSaveAs, which must change together.
    std::optional<bool> Save, StopSearch, Open, Combo;
    // True when the caption must become "Corvane Pennaroc - Unnamed", false when the path written
    // by SetAll must survive.
    bool Unnamed;
};

class WindowStatesTest : public ::testing::TestWithParam<StateCase> {};

// Brings the five table items to one known value and puts a path in the caption, so a caption
// reset to Unnamed can be told from one left alone.
void SetAll(frmMain &form, bool enabled) {
    form.mnuSave.SetEnabled(enabled);
    form.mnuSaveAs.SetEnabled(enabled);
    form.mnuStopDocumentsSearch.SetEnabled(enabled);
    form.mnuOpen.SetEnabled(enabled);
    form.Combo1.SetEnabled(enabled);
    form.Form.SetCaption("Corvane Pennaroc - /reports/list.xls");
}

TEST_P(WindowStatesTest, SetsTheTableRowAndLeavesUnchangedItemsAlone) {
    const StateCase c = GetParam();
    // Both start values are needed to prove that an item is left alone. For Opened, StopSearch is
    // nullopt, so value_or expects false in the first pass and true in the second; code that wrote
    // either fixed value would fail one of them.
    for (bool before : {false, true}) {
        FormFixture f;
        SetAll(f.form, before);
        f.form.mnuNew.SetEnabled(before);
        ApplyWindowState(f.form, c.State);

        EXPECT_EQ(f.form.mnuSave.Enabled(), c.Save.value_or(before));
        EXPECT_EQ(f.form.mnuSaveAs.Enabled(), c.Save.value_or(before));
        EXPECT_EQ(f.form.mnuStopDocumentsSearch.Enabled(), c.StopSearch.value_or(before));
        EXPECT_EQ(f.form.mnuOpen.Enabled(), c.Open.value_or(before));
        EXPECT_EQ(f.form.Combo1.Enabled(), c.Combo.value_or(before));
        EXPECT_EQ(f.form.Form.Caption(), c.Unnamed ? "Corvane Pennaroc - Unnamed"
                                                   : "Corvane Pennaroc - /reports/list.xls");
        EXPECT_EQ(f.form.mnuNew.Enabled(), before) << "an item outside the table";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowStatesTest,
    ::testing::Values(StateCase{WindowState::StartUp, false, false, true, true, true},
                      StateCase{WindowState::New, false, false, true, true, true},
                      StateCase{WindowState::SearchStarted, true, true, std::nullopt, false, true},
                      StateCase{WindowState::SearchEnded, true, false, std::nullopt, false, false},
                      StateCase{WindowState::Opened, true, std::nullopt, false, false, false}));

} // namespace
