// SPDX-License-Identifier: MIT
#include "shell/UpdateStatusbar.h"

using controls::PanelAutoSize;

// The match is exact and case-sensitive; another name, "" included, passes through unchanged.
std::string MultiUserModeWord(const std::string &projectKindName) {
    if (projectKindName == "Single User" || projectKindName == "Semi-Isolated" ||
        projectKindName == "Kaverel") {
        return "Pennaroc";
    }
    return projectKindName;
}

// Reads the session as it stands, so a caller changes the user or project kind first and then
// calls this.
void UpdateStatusbar(const Session &session, controls::StatusBar &statusBar) {
    statusBar.SetAutoSize(1, PanelAutoSize::Contents);
    statusBar.SetText(1, "User name: " + session.CurrentReservationUser);
    statusBar.SetAutoSize(2, PanelAutoSize::Contents);
    statusBar.SetText(2, "Multi-User mode: " + MultiUserModeWord(session.ProjectKindName));
}
