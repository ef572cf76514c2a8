// SPDX-License-Identifier: MIT
#pragma once
// Module ProjectSelection: the project drop-down Combo1, its choice handling, the refusal of
// Kaverel projects, the display names of the project kinds and the active project's first
// folder.
//
// A change of the drop-down's selection, whether the user or code makes it, must run
// ChooseProject; the form's observer of Combo1 does that. Procedures here that change the
// selection (SelectProjectInCombo, ShowKaverelMessage) rely on it.
#include <cstdint>
#include <string>

#include "cad/Server.h"
#include "controls/ComboBox.h"
#include "controls/ListView.h"
#include "controls/StatusBar.h"
#include "platform/Dialogs.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// Appends the server's known project files, in ListProjects' order; does not clear first.
void FillProjectCombo(cad::Server &server, controls::ComboBox &combo);

// Selects the first listed project equal to path (exact), else the first entry; nothing when
// the drop-down has no entries.
void SelectProjectInCombo(cad::Server &server, const std::string &path, controls::ComboBox &combo);

std::string SelectedComboText(const controls::ComboBox &combo);

// True when the project file is of the Kaverel kind, in whichever form it is written.
bool IsKaverelProject(const Ports &ports, const std::string &path);

// The controls that the choice handling touches, and the caller's flag of a put-back in
// progress: true while a failed choice moves Combo1 back to the active project, so that the
// choice handling this move sets off does nothing. The same flag must be given at every call.
struct ProjectChoiceControls {
    controls::ComboBox &Combo1;
    const controls::ListView &ListViewFiles;
    controls::StatusBar &StatusBar1;
    bool &PuttingBack;
};

// The choice handling of Combo1. While the list has rows it only puts the drop-down back.
// When the server refuses the chosen project (or fails while listing), the failure is shown
// once and the drop-down, CurrentProjectPath and ProjectKindName follow the project that is
// really active, without a second choice handling (no Semi-Isolated hint, no second put); the
// program goes on.
void ChooseProject(const Ports &ports, Session &session, const ProjectChoiceControls &controls);

// Refuses a Kaverel project: the server falls back to its project after a reset, and
// CurrentProjectPath and the drop-down follow it. Does not refresh the status bar.
void ShowKaverelMessage(platform::Dialogs &dialogs, Session &session, controls::ComboBox &combo);

// The display name of a project kind code, also stored in projectKindName (the session's
// ProjectKindName); for a code outside the table the current name, left unchanged.
std::string MultiUserModeName(std::string &projectKindName, std::int32_t code);

// The first folder of the active project's search paths, "" when it lists none.
std::string FirstProjectFolder(cad::Server &server);
