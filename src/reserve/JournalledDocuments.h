// SPDX-License-Identifier: MIT
#pragma once
// The documents a reservation run has reserved or released, in the recovery journal as the
// run goes, so that the next start after a kill can say what the run had done. A failing
// journal never stops the run: its failures are passed over like the run's others.
#include <optional>
#include <string>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "shell/RecoveryJournal.h"

class JournalledDocuments {
  public:
    // Nothing is journalled without a platform home. The journal's failures go to err.
    JournalledDocuments(platform::FileSystem &files, const std::string &platformHome,
                        platform::ErrorRecord &err);
    // Before the first row.
    void Begin();
    void Add(platform::JournalAction action, const std::string &user, const std::string &path);
    // The per-row loop has ended: every document is in the journal.
    void Flush();
    // The run has ended: its documents are no longer owed to anyone. A killed run's that the
    // journal held before this run began stay.
    void Clear();

    // Rows per durable write of the journal: each write is an append and a sync, about a
    // quarter of a row's own commit (bench_reserve, BM_JournalWrite against the commit limit
    // of BM_CheckOutCheckIn), so 128 rows a write keep it near 0.2 % of a row.
    static constexpr int BatchSize = 128;

  private:
    platform::ErrorRecord &err_;
    std::optional<platform::RecoveryJournal> journal_;
    std::optional<platform::JournalDocumentBatch> batch_;
};
