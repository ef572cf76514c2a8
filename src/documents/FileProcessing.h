// SPDX-License-Identifier: MIT
#pragma once
// Module FileProcessing: the folder walk and the folder browser of the search.
//
// The search command queues the picked folder with QueueFolder, then calls FindDocuments
// for the head of the queue and pops it, until the queue is empty, and ends the walk with
// DocumentWalk::Finish; the walk is breadth-first.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "documents/FolderQueue.h"
#include "documents/LogFiles.h"
#include "shell/App.h"

// One search's walk over its folders. The message loop runs before the first entry, after an
// entry once PumpInterval has passed since it last ran, and after the last entry: the window
// repaints at screen rate and a stop is seen within the interval, while the walk does not
// pay for a run of the loop (and a repaint of the changed status text) per entry.
class DocumentWalk {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds PumpInterval{10};

    explicit DocumentWalk(App &app, Clock clock = std::chrono::steady_clock::now);

    // Between two entries (and before the first): runs app.Pump when it is due.
    void PumpIfDue(App &app);
    // After the last entry: runs app.Pump unless it ran after the last entry already.
    void Finish(App &app);
    // Notes that an entry was handled, or that the document fullPath could not be recorded
    // (failure is what the server raised): it goes to the error log.
    void EntryHandled() { entriesSincePump_ = true; }
    void DocumentFailed(const std::string &fullPath, const platform::Failure &failure);

    // The search's "Pennaroc.err".
    const ErrorLog &Log() const { return log_; }
    // The first failure of the server's reservation store (its text names the store), "" when
    // none: every document read after it fails for the same reason, to be said once.
    const std::string &StoreFailure() const { return storeFailure_; }

  private:
    void Run(App &app);

    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> lastPump_;
    bool entriesSincePump_ = false;
    ErrorLog log_;
    std::string storeFailure_;
};

// Appends folder to the queue, by its identity through app.Search; false when a folder of
// that identity was queued already (a link back into the tree).
bool QueueFolder(App &app, FolderQueue &queue, const std::string &folder);

// Lists one folder (with or without a trailing separator): queues its sub-folders unless
// their name begins with ".", opens every document (IsDocumentName) through app.Server and
// records it in app.Files, and gives the walk's error log each that cannot be opened or
// read. Runs app.Pump as the walk budgets it; returns at once, closing the listing, when
// app.StopSearch is set at the start or before a document. Every name is used as listed:
// nothing is trimmed.
void FindDocuments(App &app, FolderQueue &queue, const std::string &folder, DocumentWalk &walk);

// The last three characters of the name, in any case, are KPT, KAM, KDW, KPN or KDV (no dot
// needed).
bool IsDocumentName(const std::string &name);

// The folder the user picks in app.Dialogs' folder browser, "" on Cancel. Blanks around a
// typed path are removed unless the path with them is a folder. It opens at startFolder, or
// at the user's home when that is "".
std::string BrowseForFolder(App &app, const std::string &startFolder);
