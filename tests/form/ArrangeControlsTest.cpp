// SPDX-License-Identifier: MIT
#include "form/ArrangeControls.h"

#include <gtest/gtest.h>

#include "FormFixture.h"

namespace {

// Checks where the form's controls land after Form_Resize for a given inner size. A case sets the
// combo box's height, ScaleWidth and ScaleHeight on a FormFixture, runs the resize and compares
// the controls with expected boxes. The second test takes one form through minimise and restore,
// so its steps build on each other: the layout of the first resize is what must survive the
// minimised one.
struct Box {
    int Left, Top, Width, Height;
};

// EXPECT rather than ASSERT, so one run reports each wrong edge, with the control's name.
void ExpectBox(const controls::Control &control, const Box &box, const char *name) {
    EXPECT_EQ(control.Left, box.Left) << name;
    EXPECT_EQ(control.Top, box.Top) << name;
    EXPECT_EQ(control.Width, box.Width) << name;
    EXPECT_EQ(control.Height, box.Height) << name;
}

struct ArrangeCase {
    const char *Name;
    int W, H;
    Box Frame, Combo, PBox;
};

// Set on the combo box before the resize and expected back unchanged: the layout decides the box's
// place and width, not its height.
constexpr int ComboHeight = 315;

class ArrangeControlsTest : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(ArrangeControlsTest, LaysOutTheControlsForTheInnerSize) {
    const ArrangeCase c = GetParam();
    FormFixture f;
    f.form.Combo1.Height = ComboHeight;
    f.form.Form.ScaleWidth = c.W;
    f.form.Form.ScaleHeight = c.H;
    f.form.Form_Resize();

    ExpectBox(f.form.Frame1, c.Frame, "Frame1");
    ExpectBox(f.form.Combo1, c.Combo, "Combo1");
    ExpectBox(f.form.PBoxRight, c.PBox, "PBoxRight");
    // The list takes the size of PBoxRight but starts at 0, 0, although the box itself starts at
    // 450.
    ExpectBox(f.form.ListViewFiles, {0, 0, c.PBox.Width, c.PBox.Height}, "ListViewFiles");
    ExpectBox(f.form.Label1, {50, 144, 1056, 252}, "Label1");
    // A resize must not bring up a box, however small the window.
    EXPECT_TRUE(f.dialogs->Shown.empty());
}

// The frame is 312 lower than the window, and PBoxRight 454 lower than the frame: 6000 gives 5688
// and 5234. The combo box is 3000 narrower than the window but at least 4000 wide, so 7000 gives
// 4000, 7001 gives 4001 and 2000 still 4000. Where a height would fall below zero, its size
// without the sign is expected: 200 - 312 gives 112, and 112 - 454 gives 342.
INSTANTIATE_TEST_SUITE_P(Sizes, ArrangeControlsTest,
                         ::testing::Values(ArrangeCase{"FirstSize",
                                                       11316,
                                                       6000,
                                                       {0, 0, 11316, 5688},
                                                       {1050, 80, 8316, ComboHeight},
                                                       {0, 450, 11316, 5234}},
                                           ArrangeCase{"ComboAtItsMinimum",
                                                       7000,
                                                       3000,
                                                       {0, 0, 7000, 2688},
                                                       {1050, 80, 4000, ComboHeight},
                                                       {0, 450, 7000, 2234}},
                                           ArrangeCase{"ComboJustAboveItsMinimum",
                                                       7001,
                                                       3000,
                                                       {0, 0, 7001, 2688},
                                                       {1050, 80, 4001, ComboHeight},
                                                       {0, 450, 7001, 2234}},
                                           ArrangeCase{"NarrowerThanTheAllowance",
                                                       2000,
                                                       3000,
                                                       {0, 0, 2000, 2688},
                                                       {1050, 80, 4000, ComboHeight},
                                                       {0, 450, 2000, 2234}},
                                           ArrangeCase{"FrameLowerThan454",
                                                       5000,
                                                       612,
                                                       {0, 0, 5000, 300},
                                                       {1050, 80, 4000, ComboHeight},
                                                       {0, 450, 5000, 154}},
                                           ArrangeCase{"WindowLowerThanTheStatusBar",
                                                       5000,
                                                       200,
                                                       {0, 0, 5000, 112},
                                                       {1050, 80, 4000, ComboHeight},
                                                       {0, 450, 5000, 342}}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(ArrangeControls, MinimisedChangesNothingAndRestoringLaysOutAgain) {
    FormFixture f;
    f.form.Form.ScaleWidth = 9000;
    f.form.Form.ScaleHeight = 5000;
    f.form.Form_Resize();

    f.form.Form.Minimised = true;
    // Laid out with these zero sizes, the frame would get a width of 0 and a height of 312; it has
    // to keep 9000 and 4688.
    f.form.Form.ScaleWidth = 0;
    f.form.Form.ScaleHeight = 0;
    f.form.Form_Resize();
    ExpectBox(f.form.Frame1, {0, 0, 9000, 4688}, "Frame1 while minimised");
    ExpectBox(f.form.ListViewFiles, {0, 0, 9000, 4234}, "ListViewFiles while minimised");

    f.form.Form.Minimised = false;
    f.form.Form.ScaleWidth = 8000;
    f.form.Form.ScaleHeight = 4000;
    f.form.Form_Resize();
    ExpectBox(f.form.Frame1, {0, 0, 8000, 3688}, "Frame1 restored");
}

} // namespace
