// SPDX-License-Identifier: MIT
#pragma once
// The collection behind "&Find Corvane Documents..." and "&Open...", and the Open command's
// choice of a document up to its dialog.
#include <string>

#include "controls/ListView.h"
#include "controls/StatusBar.h"
#include "documents/FolderQueue.h"
#include "platform/Dialogs.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// The controls a collection touches; ListBoxDirs is the folder queue of the walk.
struct CollectionControls {
    controls::ListView &ListViewFiles;
    controls::StatusBar &StatusBar1;
    FolderQueue &ListBoxDirs;
};

// Empties Files and the list, then records the document at path with its references
// (singleFile) or every document of the tree below the folder path, and lists the records in
// collection order with sorting off. Panel 1 shows each folder of a search with the count of
// documents so far. Shows the Info.log notice while InfoLogWritten is set; a search that
// could not read some documents says once how many and where the error log is (or that it
// could not be written).
void CollectDocuments(const Ports &ports, Session &session, const CollectionControls &controls,
                      bool singleFile, const std::string &path);

// The open dialog's first folder: the folder of the current project's included project when
// it names one, else the workspace, else the first project folder; "" when none.
std::string OpenDialogInitialFolder(const Ports &ports, const Session &session);

platform::FileDialogSettings FileSelectionSettings(const std::string &initialFolder);

// The Open command up to its dialog: makes project the active one, makes the dialog's first
// folder the current folder (ignoring failures) and asks for a document. "" when the user
// cancels, or when the server refuses the project: its failure is then shown.
std::string PickDocument(const Ports &ports, const Session &session, const std::string &project);
