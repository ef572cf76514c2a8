// SPDX-License-Identifier: MIT
#include "documents/DocumentStatus.h"

#include <array>

#include "documents/LogFiles.h"
#include "documents/clsFiles.h"
#include "shell/DateText.h"
#include "shell/FileFunctions.h"
#include "shell/Hourglass.h"

namespace {

constexpr std::int32_t FirstHealthCode = 11777;
constexpr std::array<const char *, 11> HealthNames = {
    "UnknownHealth",        "UpToDateHealth",     "OutOfDateHealth",     "DriverLostHealth",
    "InErrorHealth",        "DeletedHealth",      "CannotComputeHealth", "SuppressedHealth",
    "BeyondStopNodeHealth", "InconsistentHealth", "RedundantHealth",
};

} // namespace

std::string HealthStatusName(std::int32_t code) {
    const std::int64_t at = static_cast<std::int64_t>(code) - FirstHealthCode;
    if (at < 0 || at >= static_cast<std::int64_t>(HealthNames.size()))
        return "NOT DEFINED";
    return HealthNames[static_cast<std::size_t>(at)];
}

void ReadDocumentStatus(App &app, cad::ServerDocument &document) {
    auto record = std::make_shared<clsFile>();
    if (document.IsReserved()) {
        record->SetCheckedOutBy(document.ReservedByName());
        const cad::DateTime since = document.ReservedSince();
        record->SetCheckedOutTime(DateText(since));
        record->SetCheckedOutSince(since);
        record->SetCheckedOutVersion(std::to_string(document.ReservedAtVersion()));
    } else {
        record->SetCheckedOutBy(AvailableText);
        record->SetCheckedOutTime(AvailableText);
        record->SetCheckedOutVersion(AvailableText);
    }
    record->SetDirty(document.IsModified() ? "True" : "False");
    record->SetHealthStatus(HealthStatusName(document.HealthCode()));
    record->SetVersionCreated(document.CreatedRelease().ReleaseText);
    record->SetVersionLastSaved(document.SavedRelease().ReleaseText);
    record->SetBrowserName(document.BrowserLabel());
    record->SetFileName(FileNameOf(*app.FileSystem, document.FullPath()));
    record->SetFilePath(ParentFolderOf(*app.FileSystem, document.FullPath()));
    app.Files->Add(std::move(record));
}

void ReadReferencedDocuments(App &app,
                             const std::vector<std::shared_ptr<cad::ServerDocument>> &documents) {
    for (const auto &document : documents)
        if (document)
            ReadDocumentStatus(app, *document);
}

bool ReadSingleDocument(App &app, const std::string &path) {
    const Hourglass hourglass(*app.Pointer);
    std::shared_ptr<cad::ServerDocument> document;
    try {
        document = app.Server->OpenDocument(path);
    } catch (...) {
        // A line that was not written must not be announced as written.
        if (!AppendInfoLog(app, path))
            return false;
        app.InfoLogWritten = true;
        return true;
    }
    // Each later failure is passed over at its own step.
    try {
        ReadDocumentStatus(app, *document);
    } catch (...) {
    }
    std::vector<std::shared_ptr<cad::ServerDocument>> references;
    try {
        references = document->ReferencedDocuments();
    } catch (...) {
        return true;
    }
    try {
        ReadReferencedDocuments(app, references);
    } catch (...) {
    }
    return true;
}
