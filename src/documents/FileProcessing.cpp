// SPDX-License-Identifier: MIT
#include "documents/FileProcessing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>

#include "cad/ServerErrors.h"
#include "documents/DocumentStatus.h"
#include "documents/LogFiles.h"
#include "shell/FileFunctions.h"

namespace {

// Walks a search one folder at a time. FindDocuments lists a folder, queues its sub-folders and
// has each document opened and recorded; a document that fails is handed to the DocumentWalk,
// which logs it and lets the walk go on. The walk also decides when the message loop runs, which
// is when StopSearch can become set, so the flag is tested again before each document is opened.
constexpr char Separator = '/';

std::string TrimBlanks(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // For "  ab " first is 2 and the last non-blank is 3, so the length is 2. Only spaces count as
    // blanks; tabs stay.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Opens and records one document; the walk hears of one that could not be opened or read.
void RecordDocument(const WalkContext &context, const std::string &fullPath, DocumentWalk &walk) {
    try {
        const std::shared_ptr<cad::ServerDocument> document = context.Server.OpenDocument(fullPath);
        ReadDocumentStatus(context.FileSystem, context.Files, *document);
    } catch (...) {
        walk.DocumentFailed(fullPath, platform::CurrentFailure(std::current_exception()));
    }
}

} // namespace

DocumentWalk::DocumentWalk(platform::MessagePump &pump, platform::FileSystem &files,
                           const std::string &logFolder, Clock clock)
    : pump_(pump), clock_(std::move(clock)), log_(files, logFolder) {}

void DocumentWalk::Run() {
    pump_.DoEvents();
    // Read after the loop has run, so the time spent handling messages does not count towards the
    // next interval.
    lastPump_ = clock_();
    entriesSincePump_ = false;
}

void DocumentWalk::PumpIfDue() {
    // No time yet means the loop has not run, so the first call runs it. After a run at 100 ms,
    // 109 ms is too early and 110 ms is due.
    if (!lastPump_ || clock_() - *lastPump_ >= PumpInterval)
        Run();
}

void DocumentWalk::Finish() {
    // A search whose folder gave no listing has not run the loop at all, hence the first test.
    if (!lastPump_ || entriesSincePump_)
        Run();
}

void DocumentWalk::DocumentFailed(const std::string &fullPath, const platform::Failure &failure) {
    log_.Add(fullPath);
    if (failure.Number() == cad::ErrStore && storeFailure_.empty())
        storeFailure_ = failure.Text();
}

WalkContext WalkContextOf(const Ports &ports, Session &session) {
    // The members are references: a stop set during the walk is seen at once, and the session must
    // keep its Server and Files until the walk ends.
    return {*ports.Search, *ports.FileSystem, *session.Server, *session.Files, session.StopSearch};
}

bool QueueFolder(platform::FileSearch &search, FolderQueue &queue, const std::string &folder) {
    return queue.Push(folder, search.IdentityOf(folder));
}

bool IsDocumentName(const std::string &name) {
    static constexpr std::array<const char *, 5> Extensions = {"KPT", "KAM", "KDW", "KPN", "KDV"};
    // For a shorter name size() - 3 would wrap around and substr would throw.
    if (name.size() < 3)
        return false;
    std::string last = name.substr(name.size() - 3);
    for (char &c : last)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::ranges::any_of(Extensions,
                               [&](const char *extension) { return last == extension; });
}

void FindDocuments(const WalkContext &context, FolderQueue &queue, const std::string &folder,
                   DocumentWalk &walk) {
    if (context.StopSearch)
        return;
    std::string folderPath = folder;
    if (folderPath.empty() || folderPath.back() != Separator)
        folderPath += Separator;
    const std::unique_ptr<platform::FileListing> listing = context.Search.FindFirst(folderPath);
    if (!listing)
        return;
    walk.PumpIfDue();
    platform::FoundEntry entry;
    while (listing->Next(entry)) {
        const std::string fullPath = folderPath + entry.Name;
        if (entry.IsDirectory) {
            // The dot test keeps out "." and ".." as well as hidden folders; the test for an empty
            // name comes first because front() needs a character.
            if (entry.Name.empty() || entry.Name.front() != '.')
                QueueFolder(context.Search, queue, fullPath);
        } else if (IsDocumentName(fullPath)) {
            if (context.StopSearch)
                return;
            RecordDocument(context, fullPath, walk);
        }
        // Noted before the pump, which resets the mark when it runs. The other way round, Finish
        // would run the loop again with no entry in between.
        walk.EntryHandled();
        walk.PumpIfDue();
    }
}

std::string BrowseForFolder(const Ports &ports, const std::string &startFolder) {
    std::string picked =
        ports.Dialogs->BrowseForFolder("Select Directory for search Corvane Files:", startFolder);
    // Tried untrimmed first, because a folder's name may really begin or end with a blank.
    if (picked.empty() || ports.FileSystem->FolderExists(picked))
        return picked;
    return TrimBlanks(picked);
}
