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

#include "cad/Server.h"
#include "documents/FolderQueue.h"
#include "documents/LogFiles.h"
#include "documents/clsFiles.h"
#include "platform/Error.h"
#include "platform/FileSearch.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// One search's walk over its folders. The message loop runs before the first entry, after an
// entry once PumpInterval has passed since it last ran, and after the last entry: the window
// repaints at screen rate and a stop is seen within the interval, while the walk does not
// pay for a run of the loop (and a repaint of the changed status text) per entry.
class DocumentWalk {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds PumpInterval{10};

    // The error log is the log folder's "Pennaroc.err".
    DocumentWalk(platform::MessagePump &pump, platform::FileSystem &files,
                 const std::string &logFolder, Clock clock = std::chrono::steady_clock::now);

    // Between two entries (and before the first): runs the pump when it is due.
    void PumpIfDue();
    // After the last entry: runs the pump unless it ran after the last entry already.
    void Finish();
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
    void Run();

    platform::MessagePump &pump_;
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> lastPump_;
    bool entriesSincePump_ = false;
    ErrorLog log_;
    std::string storeFailure_;
};

// Appends folder to the queue, by its identity through search; false when a folder of that
// identity was queued already (a link back into the tree).
bool QueueFolder(platform::FileSearch &search, FolderQueue &queue, const std::string &folder);

// What the walk lists, opens and records through, and the Stop button's flag.
struct WalkContext {
    platform::FileSearch &Search;
    platform::FileSystem &FileSystem;
    cad::Server &Server;
    clsFiles &Files;
    const bool &StopSearch; // set while the pump runs
};

// The walk over the composition's ports and the session's server and records.
WalkContext WalkContextOf(const Ports &ports, Session &session);

// Lists one folder (with or without a trailing separator): queues its sub-folders unless
// their name begins with ".", opens every document (IsDocumentName) through the server and
// records it in Files, and gives the walk's error log each that cannot be opened or read.
// Runs the walk's pump as it budgets it; returns at once, closing the listing, when
// StopSearch is set at the start or before a document. Every name is used as listed: nothing
// is trimmed.
void FindDocuments(const WalkContext &context, FolderQueue &queue, const std::string &folder,
                   DocumentWalk &walk);

// The last three characters of the name, in any case, are KPT, KAM, KDW, KPN or KDV (no dot
// needed).
bool IsDocumentName(const std::string &name);

// The folder the user picks in the folder browser, "" on Cancel. Blanks around a typed path
// are removed unless the path with them is a folder. It opens at startFolder, or at the
// user's home when that is "".
std::string BrowseForFolder(const Ports &ports, const std::string &startFolder);
