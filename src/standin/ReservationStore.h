// SPDX-License-Identifier: MIT
#pragma once
// The reservations of a workgroup: one SQLite file, one row per reserved document, keyed by
// the document's canonical path. Several users share a workgroup by opening one file, so
// every change is one transaction that commits durably before it returns.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad/Server.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cad {

struct Reservation {
    std::string Path; // canonical path of the document
    std::string User;
    DateTime Since;
    std::int32_t Version = 0;
    bool operator==(const Reservation &) const = default;
};

class ReservationStore {
  public:
    enum class Mode {
        // A store that must already be there: a missing file, a file that is not a store or a
        // damaged one is a Failure naming the path, and nothing is created in its place.
        OpenExisting,
        // Makes the file and its table when there is none yet, or the table in a database that
        // has no table at all.
        CreateIfMissing,
    };

    ReservationStore(const std::string &path, Mode mode);
    ~ReservationStore();
    ReservationStore(const ReservationStore &) = delete;
    ReservationStore &operator=(const ReservationStore &) = delete;

    const std::string &Path() const { return path_; }

    std::optional<Reservation> Find(const std::string &documentPath);

    // The reservations of the documents directly in folder (a canonical path), in one query.
    std::vector<Reservation> InFolder(const std::string &folder);

    // A number that changes with every change committed to the store, by anybody. Read from
    // the store's header without taking a lock, so a commit under way may show or not; on a
    // share it may lag. nullopt when it cannot be read.
    std::optional<std::uint32_t> ChangeCounter();

    // What this connection's last commit changed, when it was the only commit between its
    // taking the write lock and the change counter read after it: the counter before and
    // after, and each path's reservation as it left it (nullopt: released). nullopt after a
    // commit that changed nothing, failed or could not be told from another's.
    struct OwnCommit {
        std::uint32_t Before = 0, After = 0;
        std::vector<std::pair<std::string, std::optional<Reservation>>> Changes;
    };
    const std::optional<OwnCommit> &LastOwnCommit() const { return lastOwnCommit_; }

    // Takes the reservation when nobody holds the document; otherwise changes nothing and
    // gives the holder's reservation.
    std::optional<Reservation> Reserve(const Reservation &reservation);

    // Gives the reservation found (nullopt when nobody holds the document) and removes it
    // only when user holds it.
    std::optional<Reservation> Release(const std::string &documentPath, const std::string &user);

    // Removes whoever's reservation there is; gives it.
    std::optional<Reservation> ForceRelease(const std::string &documentPath);

    // Reserve of each, in one transaction: what Reserve gives, in the same order.
    std::vector<std::optional<Reservation>> ReserveAll(const std::vector<Reservation> &wanted);
    // Release in user's name (any holder's for nullptr, as ForceRelease) of each path, in one
    // transaction: what Release gives, in the same order.
    std::vector<std::optional<Reservation>> ReleaseAll(const std::vector<std::string> &paths,
                                                       const std::string *user);

    // Ordered by path.
    std::vector<Reservation> List();

  private:
    [[noreturn]] void Fail(const std::string &what) const;
    void Execute(const char *sql);
    void CheckUsable();
    // No table at all: a new file, or one left empty.
    bool IsEmpty();
    // Keeps changes as the last own commit when the counter moved by this commit alone.
    void NoteOwnCommit(std::optional<std::uint32_t> before,
                       std::vector<std::pair<std::string, std::optional<Reservation>>> changes);

    std::string path_;
    sqlite3 *db_ = nullptr;
    // Prepared once: a walk asks for every folder and every document.
    sqlite3_stmt *find_ = nullptr;
    sqlite3_stmt *inFolder_ = nullptr;
    std::optional<OwnCommit> lastOwnCommit_;
};

} // namespace cad
