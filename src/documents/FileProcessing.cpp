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

constexpr char Separator = '/';

std::string TrimBlanks(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Opens and records one document; the walk hears of one that could not be opened or read.
void RecordDocument(App &app, const std::string &fullPath, DocumentWalk &walk) {
    try {
        const std::shared_ptr<cad::ServerDocument> document = app.Server->OpenDocument(fullPath);
        ReadDocumentStatus(app, *document);
    } catch (...) {
        walk.DocumentFailed(fullPath, platform::CurrentFailure(std::current_exception()));
    }
}

} // namespace

DocumentWalk::DocumentWalk(App &app, Clock clock) : clock_(std::move(clock)), log_(app) {}

void DocumentWalk::Run(App &app) {
    app.Pump->DoEvents();
    lastPump_ = clock_();
    entriesSincePump_ = false;
}

void DocumentWalk::PumpIfDue(App &app) {
    if (!lastPump_ || clock_() - *lastPump_ >= PumpInterval)
        Run(app);
}

void DocumentWalk::Finish(App &app) {
    if (!lastPump_ || entriesSincePump_)
        Run(app);
}

void DocumentWalk::DocumentFailed(const std::string &fullPath, const platform::Failure &failure) {
    log_.Add(fullPath);
    if (failure.Number() == cad::ErrStore && storeFailure_.empty())
        storeFailure_ = failure.Text();
}

bool QueueFolder(App &app, FolderQueue &queue, const std::string &folder) {
    return queue.Push(folder, app.Search->IdentityOf(folder));
}

bool IsDocumentName(const std::string &name) {
    static constexpr std::array<const char *, 5> Extensions = {"KPT", "KAM", "KDW", "KPN", "KDV"};
    if (name.size() < 3)
        return false;
    std::string last = name.substr(name.size() - 3);
    for (char &c : last)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::ranges::any_of(Extensions,
                               [&](const char *extension) { return last == extension; });
}

void FindDocuments(App &app, FolderQueue &queue, const std::string &folder, DocumentWalk &walk) {
    if (app.StopSearch)
        return;
    std::string folderPath = folder;
    if (folderPath.empty() || folderPath.back() != Separator)
        folderPath += Separator;
    const std::unique_ptr<platform::FileListing> listing = app.Search->FindFirst(folderPath);
    if (!listing)
        return;
    walk.PumpIfDue(app);
    platform::FoundEntry entry;
    while (listing->Next(entry)) {
        const std::string fullPath = folderPath + entry.Name;
        if (entry.IsDirectory) {
            if (entry.Name.empty() || entry.Name.front() != '.')
                QueueFolder(app, queue, fullPath);
        } else if (IsDocumentName(fullPath)) {
            if (app.StopSearch)
                return;
            RecordDocument(app, fullPath, walk);
        }
        walk.EntryHandled();
        walk.PumpIfDue(app);
    }
}

std::string BrowseForFolder(App &app, const std::string &startFolder) {
    std::string picked =
        app.Dialogs->BrowseForFolder("Select Directory for search Corvane Files:", startFolder);
    if (picked.empty() || app.FileSystem->FolderExists(picked))
        return picked;
    return TrimBlanks(picked);
}
