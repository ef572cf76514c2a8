// SPDX-License-Identifier: MIT
#pragma once
// Lays out Frame1, Combo1, PBoxRight and ListViewFiles for the window's inner size, in twips.
class frmMain;

void ArrangeControls(frmMain &form);
