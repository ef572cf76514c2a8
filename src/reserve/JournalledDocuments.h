#pragma once
// The documents a reservation run has reserved or released, in the recovery journal as the
// run goes, so that the next start after a kill can say what the run had done. A failing
// journal never stops the run: its failures are passed over like the run's others.
#include <memory>
#include <optional>
#include <string>

#include "platform/RecoveryJournal.h"
#include "shell/Declarations.h"

class JournalledDocuments {
  public:
    // Nothing is journalled without a platform home.
    explicit JournalledDocuments(App &app);
    // Before the first row.
    void Begin();
    void Add(platform::JournalAction action, const std::string &user, const std::string &path);
    // The per-row loop has ended: every document is in the journal.
    void Flush();
    // The run has ended: its documents are no longer owed to anyone.
    void Clear();

    // Rows per durable write of the journal: a write costs about a third of a row (bench_reserve,
    // BM_JournalWrite against BM_CheckOutCheckIn), so eight rows a write keep it near 5 %.
    static constexpr int BatchSize = 8;

  private:
    App &app_;
    std::optional<platform::RecoveryJournal> journal_;
    std::optional<platform::JournalDocumentBatch> batch_;
};
