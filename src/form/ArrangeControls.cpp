// SPDX-License-Identifier: MIT
#include "form/ArrangeControls.h"

#include <cstdlib>

#include "form/frmMain.h"

namespace {

// The combo box sits inside Frame1 at a fixed left and top, and only its width follows the window.
constexpr int ComboLeft = 1050;
constexpr int ComboTop = 80;
constexpr int ComboMinWidth = 4000;
// At a window width of 9000 the combo gets 6000. From 7000 down it stays at ComboMinWidth.
constexpr int ComboWidthAllowance = 3000;
constexpr int BoxTop = 450;
constexpr int BoxHeightAllowance = 454; // the box ends 4 twips above the frame's lower edge

} // namespace

void ArrangeControls(frmMain &form) {
    // A minimised window keeps the last layout, so no control is sized from its inner size.
    if (form.Form.Minimised) {
        return;
    }
    const int width = form.Form.ScaleWidth;
    const int height = form.Form.ScaleHeight;
    // The absolute value keeps the height from going negative: an inner height of 200 with a
    // status bar of 300 gives 100.
    form.Frame1.Move(0, 0, width, std::abs(height - form.StatusBar1.Height));

    const int comboWidth = width - ComboWidthAllowance;
    form.Combo1.Move(ComboLeft, ComboTop, comboWidth > ComboMinWidth ? comboWidth : ComboMinWidth,
                     form.Combo1.Height);

    // Frame1 must be moved first, since its new width and height are read here. ListViewFiles in
    // turn reads the box's new inner size.
    form.PBoxRight.Move(0, BoxTop, form.Frame1.Width,
                        std::abs(form.Frame1.Height - BoxHeightAllowance));
    form.ListViewFiles.Move(0, 0, form.PBoxRight.ScaleWidth(), form.PBoxRight.ScaleHeight());
}
