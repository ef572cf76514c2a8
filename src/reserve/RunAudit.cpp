// SPDX-License-Identifier: MIT
#include "reserve/RunAudit.h"

#include <vector>

#include "reserve/AuditTrail.h"

namespace {

AuditAction ActionOf(const Session &session, const RunResults &results) {
    if (!results.CheckOut)
        return AuditAction::CheckInForHolder;
    const bool forAnother = !session.CurrentReservationUser.empty() &&
                            session.CurrentReservationUser != session.StartReservationUser;
    return forAnother ? AuditAction::CheckOutForUser : AuditAction::CheckOut;
}

std::string ResultOf(const RunResults &results, const RowOutcome &row) {
    switch (row.Result) {
    case RowResult::Done:
        return AuditDone();
    case RowResult::Skipped:
        return results.CheckOut ? AuditSkippedHeldBy(row.Holder) : AuditSkippedNotReserved();
    case RowResult::Failed:
        break;
    }
    return AuditFailed(row.Reason);
}

} // namespace

void AuditRun(const Ports &ports, Session &session, const RunResults &results) {
    if (results.Rows.empty())
        return;
    const AuditAction action = ActionOf(session, results);
    // The time and the login are the run's: the login looked up for each line read the user
    // database once a row, about 10 us, more than the row's share of the journal.
    const AuditEntry common = NewAuditEntry(action, "");
    std::vector<AuditEntry> entries;
    entries.reserve(results.Rows.size());
    for (const RowOutcome &row : results.Rows) {
        AuditEntry entry = common;
        entry.Path = row.Path;
        entry.HolderBefore = row.HolderBefore;
        entry.HolderAfter = row.Holder;
        entry.Version = row.Version;
        entry.Result = ResultOf(results, row);
        entries.push_back(std::move(entry));
    }
    const bool written = ContinuePast(session, [&] {
        const std::string folder = ports.AuditFolder(session.LogFolder);
        // Without a setting or a log folder there is no trail to keep (a bare composition).
        if (!folder.empty())
            AppendAuditEntries(folder, entries);
    });
    if (written)
        return;
    const std::string reason = session.Err.Description;
    session.Err.Clear();
    ports.Dialogs->MessageBox(
        "The audit trail could not be written; the documents were checked " +
            std::string(results.CheckOut ? "out" : "in") + " all the same.\r\r" + reason,
        "Corvane Pennaroc", platform::Buttons::OK, platform::Icon::Exclamation);
}
