// SPDX-License-Identifier: MIT
#include "form/RecoverFromJournal.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "form/GiveBack.h"
#include "platform/LocalTime.h"
#include "project/TemporaryProject.h"
#include "reserve/AuditTrail.h"
#include "reserve/RunLocks.h"
#include "shell/FailureMessage.h"
#include "shell/FileFunctions.h"

using platform::JournalAction;
using platform::JournalContent;
using platform::JournalDocument;

namespace {

const char *const Title = "Corvane Pennaroc";
const char *const NotEnded = "Corvane Pennaroc did not end properly the last time it ran.\r";

std::string Documents(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " document" : " documents");
}

// "3 documents for alice and 1 document for bob", users in the order the run met them.
std::string CountsByUser(const std::vector<JournalDocument> &documents, JournalAction action) {
    // A vector keeps the users in the order they first appear, which a sorted map would not. Each
    // document searches it from the start, so the cost grows with the number of different users.
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const JournalDocument &document : documents) {
        if (document.Action != action) {
            continue;
        }
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [&](const auto &count) { return count.first == document.User; });
        if (found == counts.end()) {
            counts.emplace_back(document.User, 1);
        } else {
            ++found->second;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // With three users the separators are "", ", " and " and ", giving "a, b and c"; with two
        // they are "" and " and ".
        text += i == 0 ? "" : i + 1 == counts.size() ? " and " : ", ";
        text += Documents(counts[i].second) + " for " + counts[i].first;
    }
    return text;
}

std::string Now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const std::tm local = platform::LocalTime(now);
    // The format yields 19 characters and a terminating null, which fits.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Appended, so that the list of an earlier killed run stays.
std::string WriteRunLog(platform::FileSystem &files, const std::string &logFolder,
                        const std::vector<JournalDocument> &documents) {
    // The path is returned only after the append has succeeded. If writing throws, RecordRun never
    // names a file that lacks the list.
    std::string path = files.BuildPath(logFolder, RecoveredRunLogName);
    std::string text = "Documents of the reservation run that did not end, found at the start of " +
                       Now() + ":\r\n";
    for (const JournalDocument &document : documents) {
        text += std::string(document.Action == JournalAction::CheckedOut ? "Checked out"
                                                                         : "Checked in") +
                " for " + document.User + ": " + document.Path + "\r\n";
    }
    files.AppendFile(path, text);
    return path;
}

// As the run would have named it: a check-out for another than the start's user is one "for
// user".
AuditAction ActionOf(const JournalDocument &document, const std::string &startUser) {
    // Every check-in is recorded as one for the holder, whoever the start's user was.
    if (document.Action == JournalAction::CheckedIn) {
        return AuditAction::CheckInForHolder;
    }
    // Without a known start user there is nobody to compare with, so the check-out counts as an
    // ordinary one.
    return startUser.empty() || document.User == startUser ? AuditAction::CheckOut
                                                           : AuditAction::CheckOutForUser;
}

// The run's own audit lines were to be appended at its end, which it never reached.
void AuditKilledRun(const Ports &ports, const Session &session, const JournalContent &content) {
    const std::string folder = ports.AuditFolder(session.LogFolder);
    // Without a setting or a log folder there is no trail to keep (a bare composition).
    if (folder.empty()) {
        return;
    }
    // Both a journal without start values and start values without a user give "", which ActionOf
    // takes as "not known".
    const std::string startUser =
        content.Start ? content.Start->StartReservationUser.value_or("") : "";
    std::vector<AuditEntry> entries;
    for (const JournalDocument &document : content.Documents) {
        const bool out = document.Action == JournalAction::CheckedOut;
        AuditEntry entry = NewAuditEntry(ActionOf(document, startUser), document.Path);
        // A check-out for alice goes from no holder to alice, and a check-in for alice goes from
        // alice to no holder.
        entry.HolderBefore = out ? "" : document.User;
        entry.HolderAfter = out ? document.User : "";
        entry.Result = AuditDone() + " (run was interrupted)";
        entries.push_back(std::move(entry));
    }
    // The entries are all built before the single append, so a failure while building them leaves
    // the trail untouched.
    AppendAuditEntries(folder, entries);
}

// Recorded starts as true, so a journal without documents counts as done and nothing is held back
// for the next start.
struct RunRecord {
    std::string Text; // "" when no run was under way
    // The documents are in the list file and the audit trail: the journal may drop them.
    bool Recorded = true;
};

// What the killed run had done to documents.
RunRecord RecordRun(const Ports &ports, const Session &session, const JournalContent &content,
                    std::vector<platform::Failure> &failures) {
    RunRecord record;
    std::string &text = record.Text;
    const std::string out = CountsByUser(content.Documents, JournalAction::CheckedOut);
    const std::string in = CountsByUser(content.Documents, JournalAction::CheckedIn);
    if (!out.empty() || !in.empty()) {
        text += "The reservation run that was under way had ";
        // Two kinds of action are joined in one sentence, such as "checked out 2 documents for
        // alice, and checked in 1 document for bob"; a kind with no documents leaves out its half
        // and the ", and ".
        text += out.empty() ? "" : "checked out " + out;
        text += out.empty() || in.empty() ? "" : ", and ";
        text += in.empty() ? "" : "checked in " + in;
        text += "; the server keeps them so.";
        try {
            text += "\rThe list of these documents is in " +
                    WriteRunLog(*ports.FileSystem, session.LogFolder, content.Documents) + ".";
        } catch (...) {
            failures.push_back(platform::CurrentFailure(std::current_exception()));
            text += "\rThe list of these documents could not be written.";
            // This also skips the audit trail below. The documents then stay in the journal, and
            // the next start does both steps.
            record.Recorded = false;
        }
        // Only after the list: a list written twice does no harm, audit lines twice would.
        try {
            if (record.Recorded) {
                AuditKilledRun(ports, session, content);
            }
        } catch (...) {
            failures.push_back(platform::CurrentFailure(std::current_exception()));
            text += "\rThe audit trail could not be written.";
            // The list has been written by now, but the journal keeps the documents, so the next
            // start appends the list again before it retries the audit trail.
            record.Recorded = false;
        }
    }
    // Rows the run had not recorded are only a possible number, with no names to list or audit.
    // They change the text but not Recorded. The line break is left out when this is the first
    // sentence.
    if (content.UnrecordedRows > 0) {
        text += std::string(text.empty() ? "A reservation run was under way. It" : "\rIt") +
                " may have checked out or in up to " + std::to_string(content.UnrecordedRows) +
                " more document" + (content.UnrecordedRows == 1 ? "" : "s") +
                " that it had not recorded yet.";
    }
    if (!record.Recorded) {
        text += "\rThe documents are kept in " +
                platform::RecoveryJournal::PathIn(session.PlatformHome) +
                " to be recorded at the next start.";
    }
    return record;
}

// Returns a sentence naming the files that were left alone, or "" when there are none, which lets
// the caller skip that paragraph.
std::string DeleteTemporaryFiles(platform::FileSystem &fileSystem,
                                 const std::vector<std::string> &files) {
    std::string left;
    for (const std::string &file : files) {
        // A folder another user's run holds has that run's copy in it now, not ours.
        std::string busyFolder;
        // The wait is zero milliseconds, so a folder in use does not hold up the start; its file
        // is listed for the user instead.
        if (RunLocks::Acquire(fileSystem, {file}, std::chrono::milliseconds(0), busyFolder)) {
            DeleteTempProject(fileSystem, file);
        } else {
            left += "\r" + file;
        }
    }
    return left.empty() ? ""
                        : "These temporary project files were left to the run that now "
                          "holds their folder:" +
                              left;
}

// Used for a damaged journal, to show the user what could still be read. None of it is acted on,
// so the values are worded as what they should be.
std::string ContentLines(const JournalContent &content) {
    std::string text = content.Start ? ValueLines(*content.Start) : "";
    for (const std::string &file : content.TemporaryFiles) {
        text += (text.empty() ? "" : "\r") + std::string("A temporary project file: ") + file;
    }
    if (!content.Documents.empty()) {
        text += (text.empty() ? "" : "\r") + std::string("A reservation run had recorded ") +
                Documents(content.Documents.size()) + ".";
    }
    return text;
}

void Tell(platform::Dialogs &dialogs, const std::string &text, bool trouble) {
    dialogs.MessageBox(NotEnded + text, Title, platform::Buttons::OK,
                       trouble ? platform::Icon::Exclamation : platform::Icon::Information);
}

} // namespace

// Gives back the settings first, then deals with temporary files and documents, then rewrites the
// journal and tells the user in one box. The returned values are those still owed, empty when
// there was no journal or it was damaged.
platform::JournalStartValues RecoverFromJournal(const Ports &ports, Session &session) {
    platform::RecoveryJournal journal(*ports.FileSystem, session.PlatformHome);
    // No journal means nothing is left over from an earlier run, so no box is shown.
    if (!journal.Exists()) {
        return {};
    }
    platform::JournalReading reading;
    try {
        reading = journal.ReadWhatItCan();
    } catch (...) {
        // A reading that throws is handled like one that reports damage, with whatever content was
        // already in place.
        reading.Damage = platform::CurrentFailure(std::current_exception());
    }
    // This branch ends the recovery: temporary files are not deleted and documents are not
    // recorded either, since the journal's content cannot be relied on.
    if (reading.Damage) {
        // Nothing is given back from it: a cut value would be written as if it were whole.
        std::string text = "Its record of the settings it had changed could not be read:\r" +
                           FailureLines({*reading.Damage}) +
                           "\r\rNothing was given back from it; please check the settings.";
        // The start's own journal takes its place.
        try {
            // If SetAside throws, nothing has been added to the text yet, so the message never
            // says both that the journal was kept and that it was not.
            text += "\rIt is kept as " + journal.SetAside() + ".";
        } catch (...) {
            text += "\rIt could not be kept:\r" +
                    FailureLines({platform::CurrentFailure(std::current_exception())});
        }
        const std::string read = ContentLines(reading.Content);
        if (!read.empty()) {
            text += "\r\rWhat could be read of it:\r" + read;
        }
        Tell(*ports.Dialogs, text, true);
        return {};
    }
    const JournalContent &content = reading.Content;
    GivenBack result;
    // A journal without start values leaves result empty, and the later steps add their own
    // failures to it.
    if (content.Start) {
        result = GiveBack(ports, session, *content.Start, ProjectRule::AsFound);
    }
    // Comes after GiveBack, which has by then tried to take the server off an active project that
    // may be one of these files.
    const std::string left = DeleteTemporaryFiles(*ports.FileSystem, content.TemporaryFiles);
    // The failures go into the same list as those of GiveBack, so one message covers both.
    const RunRecord run = RecordRun(ports, session, content, result.Failures);
    // The documents leave the journal only once both the list and the audit trail have them. This
    // precedes KeepOwed, so that a journal with nothing left in it can go.
    if (run.Recorded) {
        try {
            journal.RemoveDocuments();
        } catch (...) {
            result.Failures.push_back(platform::CurrentFailure(std::current_exception()));
        }
    }
    KeepOwed(*ports.FileSystem, session.PlatformHome, result.Owed, result.Failures);

    std::string text = "The settings it had changed have been given back.";
    // Built after KeepOwed, so that a failure to rewrite the journal is named in the box too.
    const std::string notGiven = GivenBackText(session.PlatformHome, result);
    if (!notGiven.empty()) {
        text += "\r\rExcept for these:\r" + notGiven;
    }
    // Empty parts are skipped, so the box has no blank paragraphs.
    for (const std::string &part : {left, run.Text}) {
        if (!part.empty()) {
            text += "\r\r" + part;
        }
    }
    // The exclamation icon appears when anything needs the user's attention: a value not given
    // back, a temporary file left, or documents not yet recorded. A run that was fully recorded is
    // only information.
    Tell(*ports.Dialogs, text, !notGiven.empty() || !left.empty() || !run.Recorded);
    return result.Owed;
}
