// SPDX-License-Identifier: MIT
#include "reserve/RunAudit.h"

#include <vector>

#include "reserve/AuditTrail.h"

namespace {

AuditAction ActionOf(const App &app, const RunResults &results) {
    if (!results.CheckOut)
        return AuditAction::CheckInForHolder;
    const bool forAnother = !app.CurrentReservationUser.empty() &&
                            app.CurrentReservationUser != app.StartReservationUser;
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

void AuditRun(App &app, const RunResults &results) {
    if (results.Rows.empty())
        return;
    const AuditAction action = ActionOf(app, results);
    std::vector<AuditEntry> entries;
    entries.reserve(results.Rows.size());
    for (const RowOutcome &row : results.Rows) {
        AuditEntry entry = NewAuditEntry(action, row.Path);
        entry.HolderBefore = row.HolderBefore;
        entry.HolderAfter = row.Holder;
        entry.Version = row.Version;
        entry.Result = ResultOf(results, row);
        entries.push_back(std::move(entry));
    }
    const bool written = ContinuePast(app, [&] {
        const std::string folder =
            AuditFolder(app.PlatformHome, app.FileSystem, app.Profile, app.LogFolder);
        // Without a setting or a log folder there is no trail to keep (a bare composition).
        if (!folder.empty())
            AppendAuditEntries(folder, entries);
    });
    if (written)
        return;
    const std::string reason = app.Err.Description;
    app.Err.Clear();
    app.Dialogs->MessageBox("The audit trail could not be written; the documents were checked " +
                                std::string(results.CheckOut ? "out" : "in") +
                                " all the same.\r\r" + reason,
                            "Corvane Pennaroc", platform::Buttons::OK, platform::Icon::Exclamation);
}
