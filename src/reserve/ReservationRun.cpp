// SPDX-License-Identifier: MIT
#include "reserve/ReservationRun.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "platform/PlatformHome.h"
#include "project/TemporaryProject.h"
#include "reserve/JournalledDocuments.h"
#include "reserve/RunAudit.h"
#include "reserve/RunLocks.h"
#include "shell/DateText.h"
#include "shell/RecoveryJournal.h"

using controls::ListView;

namespace {

constexpr int ByColumn = 0;
constexpr int TimeColumn = 1;
constexpr int VersionColumn = 2;

void Tell(platform::Dialogs &dialogs, const std::string &text) {
    dialogs.MessageBox(text, "Corvane Pennaroc", platform::Buttons::OK,
                       platform::Icon::Exclamation);
}

// The temporary files of the run in the recovery journal, each just before this run makes it
// where no file of the name is, so that the next start deletes them and gives the server back
// its project and user when this process is killed.
class JournalEntries {
  public:
    JournalEntries(platform::FileSystem &files, const std::string &platformHome,
                   platform::ErrorRecord &err)
        : err_(err) {
        if (platformHome.empty())
            return;
        journal_.emplace(files, platformHome);
        platform::ContinuePast(err_, [&] { madeHere_ = !journal_->Exists(); });
    }
    void Add(const std::string &path) {
        if (!journal_ || path.empty())
            return;
        platform::ContinuePast(err_, [&] { journal_->AddTemporaryFile(path); });
        paths_.push_back(path);
    }
    void RemoveAll() {
        if (!paths_.empty())
            platform::ContinuePast(err_, [&] { journal_->RemoveTemporaryFiles(paths_); });
        paths_.clear();
    }
    // Without start-up's values (no start-up ran) an empty journal would look like a killed
    // program at the next start. Only once the run's documents are audited: until then the
    // journal is what gives them to the next start.
    void RemoveIfMadeHere() {
        if (journal_ && madeHere_)
            platform::ContinuePast(err_, [&] { journal_->Remove(); });
    }

  private:
    platform::ErrorRecord &err_;
    std::optional<platform::RecoveryJournal> journal_;
    std::vector<std::string> paths_;
    bool madeHere_ = false;
};

// What one run holds: the current server document is replaced by each row's and released at
// the end; each selected row leaves its outcome.
struct Run {
    platform::FileSystem &files;
    Session &session;
    ListView &list;
    std::shared_ptr<cad::ServerDocument> document;
    RunResults results;
    JournalledDocuments &documents;
};

// The row's outcome, with the pending error's text as the reason of a failure.
RowOutcome &Outcome(Run &run, int row, const std::shared_ptr<clsFile> &record) {
    RowOutcome outcome;
    outcome.Path = record ? run.files.BuildPath(record->FilePath(), record->FileName())
                          : PathOfRow(run.files, run.list.ListItems(row));
    run.results.Rows.push_back(std::move(outcome));
    return run.results.Rows.back();
}

// The record's reservation as the audit gives it: nobody is "", not "available".
std::string HolderOf(const clsFile &record) {
    return record.CheckedOutBy() == AvailableText ? "" : record.CheckedOutBy();
}

std::optional<std::int32_t> VersionOf(const clsFile &record) {
    const std::string &text = record.CheckedOutVersion();
    std::int32_t version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return version;
}

void Fail(Run &run, RowOutcome &outcome) {
    outcome.Result = RowResult::Failed;
    outcome.Reason = run.session.Err.Pending() ? run.session.Err.Description : "no reason given";
}

std::shared_ptr<clsFile> RecordOf(Run &run, int row) {
    std::shared_ptr<clsFile> record;
    ContinuePast(run.session, [&] {
        if (const std::int32_t position = RecordOfRow(run.session, run.list.ListItems(row));
            position != -1)
            record = run.session.Files->Item(position);
    });
    return record;
}

// Only the document opened for this row may receive the row's reservation calls.
bool Open(Run &run, const clsFile &record) {
    run.document.reset();
    return ContinuePast(run.session, [&] {
        run.document = run.session.Server->OpenDocument(
            run.files.BuildPath(record.FilePath(), record.FileName()));
    });
}

void SetReservationUser(Run &run, const std::string &user) {
    ContinuePast(run.session, [&] { run.session.Server->SetReservationUser(user); });
}

// Holder, time and version as the server reports them, each read once for the row and once
// for the record; a failed read leaves its field as it was.
void WriteReservation(Run &run, int row, clsFile &record) {
    cad::ServerDocument &document = *run.document;
    ContinuePast(run.session, [&] { run.list.SetText(row, ByColumn, document.ReservedByName()); });
    ContinuePast(run.session, [&] { record.SetCheckedOutBy(document.ReservedByName()); });
    ContinuePast(run.session,
                 [&] { run.list.SetText(row, TimeColumn, DateText(document.ReservedSince())); });
    ContinuePast(run.session, [&] {
        const cad::DateTime since = document.ReservedSince();
        record.SetCheckedOutTime(DateText(since));
        record.SetCheckedOutSince(since);
        WriteReservationAge(run.list, row, since);
    });
    ContinuePast(run.session, [&] {
        run.list.SetText(row, VersionColumn, std::to_string(document.ReservedAtVersion()));
    });
    ContinuePast(run.session, [&] {
        record.SetCheckedOutVersion(std::to_string(document.ReservedAtVersion()));
    });
}

void WriteAvailable(Run &run, int row, clsFile &record) {
    ContinuePast(run.session, [&] { run.list.SetText(row, ByColumn, AvailableText); });
    record.SetCheckedOutBy(AvailableText);
    ContinuePast(run.session, [&] { run.list.SetText(row, TimeColumn, AvailableText); });
    record.SetCheckedOutTime(AvailableText);
    record.SetCheckedOutSince(std::nullopt);
    ContinuePast(run.session, [&] { WriteReservationAge(run.list, row, std::nullopt); });
    ContinuePast(run.session, [&] { run.list.SetText(row, VersionColumn, AvailableText); });
    record.SetCheckedOutVersion(AvailableText);
}

void SetChecked(Run &run, int row, bool checked) {
    ContinuePast(run.session, [&] { run.list.SetChecked(row, checked); });
}

// The server's holder of the open document after a row's call, written into row and record
// so that a skipped or failed row shows the truth rather than what the list last read.
std::string ShowServerState(Run &run, int row, clsFile &record) {
    bool reserved = false;
    if (!ContinuePast(run.session, [&] { reserved = run.document->IsReserved(); }))
        return record.CheckedOutBy();
    if (!reserved) {
        WriteAvailable(run, row, record);
        SetChecked(run, row, false);
        return "";
    }
    WriteReservation(run, row, record);
    SetChecked(run, row, true);
    return record.CheckedOutBy();
}

void CheckOutRow(Run &run, int row) {
    run.session.Err.Clear();
    const std::shared_ptr<clsFile> record = RecordOf(run, row);
    RowOutcome &outcome = Outcome(run, row, record);
    if (!record)
        return Fail(run, outcome);
    const std::string user = run.session.CurrentReservationUser.empty()
                                 ? platform::LoginName()
                                 : run.session.CurrentReservationUser;
    SetReservationUser(run, user);
    if (!Open(run, *record))
        return Fail(run, outcome);
    cad::ServerDocument &document = *run.document;
    bool reserved = false; // a failed read counts as not reserved
    ContinuePast(run.session, [&] { reserved = document.IsReserved(); });
    if (reserved) {
        outcome.Result = RowResult::Skipped;
        outcome.Holder = outcome.HolderBefore = ShowServerState(run, row, *record);
        outcome.Reason = "held by " + outcome.Holder;
        outcome.Version = VersionOf(*record);
        return;
    }
    if (!ContinuePast(run.session, [&] { document.SetReservationFlag(true); }))
        Fail(run, outcome);
    else
        run.documents.Add(platform::JournalAction::CheckedOut, user, outcome.Path);
    WriteReservation(run, row, *record);
    bool held = true; // a failed read ticks the box
    ContinuePast(run.session, [&] { held = document.ReservationHeld(); });
    SetChecked(run, row, held);
    outcome.Holder = HolderOf(*record);
    outcome.Version = VersionOf(*record);
}

// False when the release call failed or the server's release has no release call.
bool Release(Run &run) {
    std::int32_t major = 0;
    if (!ContinuePast(run.session, [&] { major = run.session.Server->ReleaseInfo().MajorNumber; }))
        return false;
    cad::ServerDocument &document = *run.document;
    if (major >= 6 && major <= 10)
        return ContinuePast(run.session, [&] { document.DropReservation(); });
    if (major == 11 || major == 12)
        return ContinuePast(run.session, [&] { document.SetReservationFlag(false); });
    return false;
}

void CheckInRow(Run &run, int row) {
    run.session.Err.Clear();
    const std::shared_ptr<clsFile> record = RecordOf(run, row);
    RowOutcome &outcome = Outcome(run, row, record);
    if (!record)
        return Fail(run, outcome);
    outcome.Holder = outcome.HolderBefore = HolderOf(*record);
    outcome.Version = VersionOf(*record);
    const std::string holder = record->CheckedOutBy();
    SetReservationUser(run, holder);
    if (!Open(run, *record))
        return Fail(run, outcome);
    const bool released = Release(run);
    // The release may have failed (another holder, a refusal): the row shows what the
    // server holds, never "available" for a document that is still reserved.
    bool stillReserved = false;
    ContinuePast(run.session, [&] { stillReserved = run.document->IsReserved(); });
    if (stillReserved)
        WriteReservation(run, row, *record);
    else
        WriteAvailable(run, row, *record);
    SetChecked(run, row, stillReserved);
    if (released && !stillReserved)
        run.documents.Add(platform::JournalAction::CheckedIn, holder, outcome.Path);
    if (stillReserved) {
        Fail(run, outcome);
        outcome.Holder = HolderOf(*record);
    } else {
        outcome.Holder.clear();
        if (!released) {
            // Free after a refused release: nobody held it (any more).
            outcome.Result = RowResult::Skipped;
            outcome.Reason = "not checked out";
        }
    }
}

bool MultiUserProjectActive(Session &session) {
    std::int32_t kind = 0;
    ContinuePast(session, [&] { kind = session.Server->ProjectKind(); });
    return kind == cad::KindShared || kind == cad::KindSemiIsolated;
}

std::string ActiveProjectText(Session &session) {
    std::string path;
    ContinuePast(session, [&] { path = session.Server->ProjectManager()->ActiveProjectPath(); });
    return path.empty() ? "(none)" : path;
}

// The run stops before any row when its temporary project could not be built.
std::string NotBuiltText(const platform::Failure &failure) {
    std::string text = "The temporary reservation project could not be built:\r" + failure.Text();
    if (failure.Number() == platform::ErrFileAlreadyExists)
        text += "\rThis file may be left from a run that ended early; delete it when no "
                "reservation run is using it.";
    return text + "\r\rNo document was checked out or in.";
}

RunResults RunReservation(const Ports &ports, Session &session, ListView &list, bool checkOut,
                          RunProgress *progress) {
    RunResults results;
    results.CheckOut = checkOut;
    if (!session.Files)
        return results;
    ports.Pointer->Set(platform::Pointer::Hourglass);

    std::string busyFolder;
    std::unique_ptr<RunLocks> locks =
        RunLocks::Acquire(*ports.FileSystem, TemporaryFilesOfRun(ports, session.CurrentProjectPath),
                          std::chrono::seconds(session.ReservationLockTimeoutSeconds), busyFolder,
                          [progress](const std::string &folder) {
                              if (progress)
                                  progress->Waiting(folder);
                          });
    if (!locks) {
        ports.Pointer->Set(platform::Pointer::Default);
        Tell(*ports.Dialogs, "Another reservation run is using the temporary project files in:\r" +
                                 busyFolder +
                                 "\r\rNothing was checked out or in. Please try again later.");
        return results;
    }

    JournalEntries journal(*ports.FileSystem, session.PlatformHome, session.Err);
    ClearActiveProject(session);
    std::string firstPath;
    std::string secondPath;
    const std::optional<platform::Failure> notBuilt =
        PrepareReservationProject(ports, session, session.CurrentProjectPath, firstPath, secondPath,
                                  [&](const std::string &path) { journal.Add(path); });
    // Under any other project every reservation call fails: touch no row.
    bool ready = false;
    std::string refusedProject;
    JournalledDocuments documents(*ports.FileSystem, session.PlatformHome, session.Err);
    Run run{*ports.FileSystem, session, list, nullptr, std::move(results), documents};
    if (!notBuilt) {
        ContinuePast(session,
                     [&] { session.Server->ProjectManager()->SetActiveProjectPath(firstPath); });
        ports.Pointer->Set(platform::Pointer::Hourglass);
        ready = MultiUserProjectActive(session);
        if (ready) {
            documents.Begin();
            const int count = list.Count();
            int total = 0;
            for (int row = 1; row <= count; ++row)
                total += list.ListItems(row).Selected ? 1 : 0;
            int number = 0;
            for (int row = 1; row <= count; ++row) {
                if (!list.ListItems(row).Selected)
                    continue;
                if (progress)
                    progress->Row(++number, total, list.ListItems(row).SubItem(FileNameSubItem));
                checkOut ? CheckOutRow(run, row) : CheckInRow(run, row);
            }
            documents.Flush();
        } else {
            refusedProject = ActiveProjectText(session);
        }
    }

    ContinuePast(session, [&] {
        session.Server->ProjectManager()->SetActiveProjectPath(session.CurrentProjectPath);
    });
    run.document.reset();
    DeleteTempProject(*ports.FileSystem, firstPath);
    DeleteTempProject(*ports.FileSystem, secondPath);
    ports.Pointer->Set(platform::Pointer::Default);
    ContinuePast(session,
                 [&] { session.Server->SetReservationUser(session.StartReservationUser); });
    journal.RemoveAll();
    // The failures were passed over step by step; none is left for the caller to find.
    session.Err.Clear();
    locks.reset();
    AuditRun(ports, session, run.results);
    // Only after the audit lines: a kill before them leaves the documents to the next start,
    // which audits them. Its failure is passed over like the others.
    documents.Clear();
    journal.RemoveIfMadeHere();
    session.Err.Clear();

    if (notBuilt)
        Tell(*ports.Dialogs, NotBuiltText(*notBuilt));
    else if (!ready)
        Tell(*ports.Dialogs,
             "The temporary reservation project could not be made the server's active "
             "project; the server's active project was:\r" +
                 refusedProject + "\r\rNo document was checked out or in.");
    return std::move(run.results);
}

} // namespace

RunResults CheckOutFiles(const Ports &ports, Session &session, ListView &list,
                         RunProgress *progress) {
    return RunReservation(ports, session, list, true, progress);
}

RunResults CheckInFiles(const Ports &ports, Session &session, ListView &list,
                        RunProgress *progress) {
    return RunReservation(ports, session, list, false, progress);
}
