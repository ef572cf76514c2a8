// SPDX-License-Identifier: MIT
#pragma once
// The commands that fill the list: "&Find Corvane Documents..." and "&Open...", and the
// refusal of the commands that would empty the list under a running search.
class frmMain;

// True while a search runs, after telling the user: a second search, an Open or a New would
// empty Files and the folder queue under the walk.
bool RefuseDuringSearch(frmMain &form);

// "&Find Corvane Documents...": every document of the tree below a folder the user picks.
void SearchDocuments(frmMain &form);

// "&Open...": one document the user picks, with the documents it references.
void OpenSingleDocument(frmMain &form);
