// SPDX-License-Identifier: MIT
#include "documents/DocumentStatus.h"

#include <array>

#include "documents/LogFiles.h"
#include "shell/DateText.h"
#include "shell/FileFunctions.h"
#include "shell/Hourglass.h"

namespace {

// Turns an opened document into a record of display texts and appends it to the session's Files.
// ReadSingleDocument opens the picked document, records it through ReadDocumentStatus and then
// does the same for its references, each stage with its own handler so that one failure does not
// undo the stage before. ReadDocumentStatus itself catches nothing, which leaves the choice
// between logging and passing over to its caller.
constexpr std::int32_t FirstHealthCode = 11777;
// The position is the meaning: code 11779 less 11777 is 2, "OutOfDateHealth". A name inserted or
// moved shifts the codes of those after it.
constexpr std::array<const char *, 11> HealthNames = {
    "UnknownHealth",        "UpToDateHealth",     "OutOfDateHealth",     "DriverLostHealth",
    "InErrorHealth",        "DeletedHealth",      "CannotComputeHealth", "SuppressedHealth",
    "BeyondStopNodeHealth", "InconsistentHealth", "RedundantHealth",
};

} // namespace

std::string HealthStatusName(std::int32_t code) {
    // Subtracted in 64 bits, so that a code near the lowest 32-bit value cannot overflow. 11776
    // gives -1 and 11788 gives 11, both outside the table.
    const std::int64_t at = static_cast<std::int64_t>(code) - FirstHealthCode;
    if (at < 0 || at >= static_cast<std::int64_t>(HealthNames.size()))
        return "NOT DEFINED";
    return HealthNames[static_cast<std::size_t>(at)];
}

void ReadDocumentStatus(platform::FileSystem &files, clsFiles &records,
                        cad::ServerDocument &document) {
    // Filled apart from the collection and added as the last step, so a read that throws leaves no
    // half-filled record behind.
    auto record = std::make_shared<clsFile>();
    if (document.IsReserved()) {
        record->SetCheckedOutBy(document.ReservedByName());
        const cad::DateTime since = document.ReservedSince();
        record->SetCheckedOutTime(DateText(since));
        // The date is kept as a value beside its text; an available document gets the text only.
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
    record->SetFileName(FileNameOf(files, document.FullPath()));
    record->SetFilePath(ParentFolderOf(files, document.FullPath()));
    records.Add(std::move(record));
}

void ReadReferencedDocuments(platform::FileSystem &files, clsFiles &records,
                             const std::vector<std::shared_ptr<cad::ServerDocument>> &documents) {
    for (const auto &document : documents)
        if (document)
            ReadDocumentStatus(files, records, *document);
}

bool ReadSingleDocument(const Ports &ports, Session &session, const std::string &path) {
    const Hourglass hourglass(*ports.Pointer);
    std::shared_ptr<cad::ServerDocument> document;
    try {
        document = session.Server->OpenDocument(path);
    } catch (...) {
        // A line that was not written must not be announced as written.
        if (!AppendInfoLog(*ports.FileSystem, session.LogFolder, path))
            return false;
        session.InfoLogWritten = true;
        // True although nothing was opened: the result tells only whether a needed log line was
        // written.
        return true;
    }
    platform::FileSystem &files = *ports.FileSystem;
    clsFiles &records = *session.Files;
    // Each later failure is passed over at its own step.
    try {
        // If this throws, the picked document gets no record, but its references are still read.
        ReadDocumentStatus(files, records, *document);
    } catch (...) {
    }
    std::vector<std::shared_ptr<cad::ServerDocument>> references;
    try {
        references = document->ReferencedDocuments();
    } catch (...) {
        // Without the references there is nothing more to read; a record added above stays.
        return true;
    }
    try {
        ReadReferencedDocuments(files, records, references);
    } catch (...) {
    }
    return true;
}
