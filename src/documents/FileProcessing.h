#pragma once
// Module FileProcessing: the folder walk and the folder browser of the search.
//
// The search command queues the picked folder with QueueFolder, then calls FindDocuments
// for the head of the queue and pops it, until the queue is empty; the walk is breadth-first.
#include <string>

#include "documents/FolderQueue.h"
#include "documents/LogFiles.h"
#include "shell/Declarations.h"

// Appends folder to the queue, by its identity through app.Search; false when a folder of
// that identity was queued already (a link back into the tree).
bool QueueFolder(App &app, FolderQueue &queue, const std::string &folder);

// Lists one folder (with or without a trailing separator): queues its sub-folders unless
// their name begins with ".", opens every document (IsDocumentName) through app.Server and
// records it in app.Files, and gives the search's error log each that cannot be opened or
// read. Runs app.Pump once per entry; returns at once, closing the listing, when
// app.StopSearch is set at the start or before a document. Every name is used as listed:
// nothing is trimmed.
void FindDocuments(App &app, FolderQueue &queue, const std::string &folder, ErrorLog &log);

// The last three characters of the name, in any case, are KPT, KAM, KDW, KPN or KDV (no dot
// needed).
bool IsDocumentName(const std::string &name);

// The folder the user picks in app.Dialogs' folder browser, "" on Cancel. Blanks around a
// typed path are removed unless the path with them is a folder. It opens at startFolder, or
// at the user's home when that is "".
std::string BrowseForFolder(App &app, const std::string &startFolder);
