// SPDX-License-Identifier: MIT
#pragma once
// Which commands the window offers after each of the events that move it between states.
// Items the table leaves "unchanged" for a state are not touched.
class frmMain;

enum class WindowState {
    StartUp,       // after start-up
    New,           // after "&New"
    SearchStarted, // at the start of "&Find Corvane Documents..."
    SearchEnded,   // at the end of that search
    Opened,        // after "&Open..."
};

void ApplyWindowState(frmMain &form, WindowState state);
