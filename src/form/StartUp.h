// SPDX-License-Identifier: MIT
#pragma once
// The program's life: start-up (the load event), the close request, shut-down (the unload
// event), QuerySaveDisplay and "&New".
//
// What start-up finds is written into the recovery journal before anything is switched, and
// a start that finds a journal left by a killed run gives its values back first.
class frmMain;

// False when the program must end at once, without showing the window: an unsupported server
// release, or a failure, after which what start-up had switched has been given back.
bool StartUp(frmMain &form);

// Offers to save the list, then clears and releases the collection unless the user wanted
// the list saved and it was not. Never refuses the close.
void CloseRequest(frmMain &form);

// Gives back the reservation user, the active project, the registry value and the server
// option, each even when another fails; shows the failures together, offers to delete
// "Info.log", removes the journal and releases the server.
void ShutDown(frmMain &form);

// True when the user wanted the list saved and it was not: the caller must not go on.
bool QuerySaveDisplay(frmMain &form);

// "&New": an empty list, the caption "Unnamed", the commands of an empty window.
void NewList(frmMain &form);
