// SPDX-License-Identifier: MIT
#pragma once
// The two status-bar panels: the reservation user and the multi-user mode.
#include <string>

#include "controls/StatusBar.h"
#include "shell/Session.h"

// The word after "Multi-User mode: " for a project kind's display name.
std::string MultiUserModeWord(const std::string &projectKindName);

// Rewrites both panels of statusBar from CurrentReservationUser and ProjectKindName; both
// widths follow their texts.
void UpdateStatusbar(const Session &session, controls::StatusBar &statusBar);
