// SPDX-License-Identifier: MIT
#pragma once
// The recovery journal, <platform home>/pennaroc.journal: what start-up found before it
// switched anything (and still owes), the temporary files that a reservation run has made and
// not yet deleted, and the documents that run has reserved or released. A start that finds
// it gives those values back, so a killed program costs nothing.
// Every change rewrites the whole file atomically through the file-system port, except a run's
// batch of documents, which is appended durably; the file and each appended batch end in a
// line with the length and checksum of all the file before it: a cut or damaged journal is
// never taken for a complete one. An append that was cut leaves the journal as its last
// complete end line proves it, and the next change rewrites that.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace platform {

// Each value that is set is still owed: given back values are left out when the journal is
// rewritten after a give-back that failed in part.
struct JournalStartValues {
    std::optional<bool> ServerSwitch;
    std::string RegistryKey; // the per-release key of the value; "" when it is not owed
    std::int32_t SemiIsolatedCreate = 0;
    std::optional<std::string> StartProjectPath;
    std::optional<std::string> StartReservationUser;

    bool RegistryOwed() const { return !RegistryKey.empty(); }
    bool Empty() const {
        return !ServerSwitch && !RegistryOwed() && !StartProjectPath && !StartReservationUser;
    }
};

enum class JournalAction { CheckedOut, CheckedIn };

struct JournalDocument {
    JournalAction Action = JournalAction::CheckedOut;
    std::string User; // in whose name it was reserved or released
    std::string Path;
    bool operator==(const JournalDocument &) const = default;
};

struct JournalContent {
    std::optional<JournalStartValues> Start; // none when only a run wrote the journal
    std::vector<std::string> TemporaryFiles;
    std::vector<JournalDocument> Documents;
    // Rows a run may have handled after its last recorded document.
    int UnrecordedRows = 0;
};

// What could be read of a journal, and why it does not count as complete.
struct JournalReading {
    JournalContent Content; // the complete lines before the damage
    std::optional<Failure> Damage;
    // A last batch whose append was cut was left out: its rows are among the unrecorded ones.
    bool TornTail = false;
};

class RecoveryJournal {
  public:
    RecoveryJournal(FileSystem &fileSystem, const std::string &platformHome);

    static std::string PathIn(const std::string &platformHome);
    // text followed by the end line that proves it complete.
    static std::string Sealed(const std::string &text);
    const std::string &Path() const { return path_; }

    bool Exists();
    // Raises 53 when there is no journal, and ErrJournalDamaged when the file is not a
    // complete journal.
    JournalContent Read();
    // Never raises for a damaged journal: says what is wrong and gives what could be read.
    JournalReading ReadWhatItCan();
    // Replaces start-up's values and drops the temporary files. The documents and unrecorded
    // rows stay: they are a killed run's that could not be recorded elsewhere yet.
    void WriteStart(const JournalStartValues &start);
    // The values still owed and the documents stay; the journal goes when that is nothing.
    void KeepOnly(const JournalStartValues &owed);
    // Kept once however often it is added.
    void AddTemporaryFile(const std::string &path);
    // One rewrite for them all: the journal holds the run's documents by then.
    void RemoveTemporaryFiles(const std::vector<std::string> &paths);
    // Adds the run's documents and replaces the count of rows it may handle unrecorded, at the
    // cost of the batch: appended after the journal's end line, not rewritten with it.
    void AddDocuments(const std::vector<JournalDocument> &documents, int unrecordedRows);
    // Keeps the first documents and unrecorded rows: those a run found when it began.
    void RemoveDocuments(std::size_t keptDocuments = 0, int keptRows = 0);
    // Deletes the journal; nothing happens when there is none.
    void Remove();
    // Renames a damaged journal to DamagedName beside it, replacing an older one, so that
    // what could be read survives the start's own journal; gives the new path.
    std::string SetAside();

    static constexpr const char *DamagedName = "pennaroc.journal.damaged";

    static constexpr std::int32_t ErrJournalDamaged = static_cast<std::int32_t>(0x80040210);

  private:
    JournalContent ReadOrEmpty();
    void Write(const JournalContent &content);

    FileSystem &fileSystem_;
    std::string path_;
};

// A run's documents, written to the journal in batches: a durable write per row would cost
// the run more than the journal is worth, so up to a batch of rows may go unrecorded, and the
// journal says how many. A batch is batchSize rows or 1/GrowthDivisor of the documents already
// recorded, whichever is more: the durable writes of a long run stay a small share of its
// time. Each call raises what the journal's write raises.
class JournalDocumentBatch {
  public:
    JournalDocumentBatch(RecoveryJournal &journal, int batchSize);
    // Before the first row: the rows to come are unrecorded. What the journal holds of a
    // killed run stays, with its unrecorded rows.
    void Begin();
    // Writes when a batch is full; until then the document is pending.
    void Add(JournalDocument document);
    // Writes what is pending; afterwards no row of this run is unrecorded.
    void Flush();
    // The run has ended: drops its documents, keeping what Begin found.
    void Clear();

    static constexpr std::size_t GrowthDivisor = 32;

  private:
    // The rows of the batch that follows a record of this many documents.
    std::size_t BatchAfter(std::size_t recorded) const;
    // rowsToCome: the journal says that up to a batch of rows may follow unrecorded.
    void Write(bool rowsToCome);

    RecoveryJournal &journal_;
    std::size_t batchSize_;
    std::size_t recorded_ = 0;
    std::size_t keptDocuments_ = 0;
    int keptRows_ = 0;
    std::vector<JournalDocument> pending_;
};

} // namespace platform
