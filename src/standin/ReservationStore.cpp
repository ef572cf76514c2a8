// SPDX-License-Identifier: MIT
#include "standin/ReservationStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "cad/ServerErrors.h"
#include "cad/ServerTime.h"
#include "platform/Error.h"
#include "standin/ServerPaths.h"

namespace cad {

namespace {
// Keeps document reservations in an SQLite table, one row per path, shared between processes
// through SQLite's locks. Opening checks the file and makes the table when allowed; afterwards
// single reservations and releases go through the batch methods, each of which runs as one write
// transaction. After a commit the store notes what it changed and the change counter on either
// side, so that a reader holding cached rows can apply the change instead of reading again. SQLite
// errors surface as ErrStore failures, and an unfinished transaction is rolled back.
constexpr int BusyTimeoutMs = 10000;

const char *const CreateTable = "CREATE TABLE IF NOT EXISTS reservations ("
                                "path TEXT PRIMARY KEY NOT NULL, user TEXT NOT NULL, "
                                "since TEXT NOT NULL, version INTEGER NOT NULL)";

// Owns a prepared statement for one scope, or borrows one that the store keeps. A borrowed
// statement serves one Statement at a time, since a second would reset the first one's rows. Check
// Ok before binding.
class Statement {
  public:
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    // One of the store's kept statements, prepared on first use (into kept) and reset after.
    Statement(sqlite3 *db, const char *sql, sqlite3_stmt *&kept) : kept_(true) {
        if (!kept && sqlite3_prepare_v2(db, sql, -1, &kept, nullptr) != SQLITE_OK)
            kept = nullptr;
        stmt_ = kept;
    }
    ~Statement() {
        if (!kept_) {
            sqlite3_finalize(stmt_);
        } else if (stmt_) {
            // Resetting ends the read and lets go of its lock; the statement itself lives on until
            // the store's destructor finalizes it.
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    void Bind(int index, const std::string &text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of
        // FormatServerTime may be passed.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int32_t value) { sqlite3_bind_int(stmt_, index, value); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    // Ready to be bound and stepped again.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string Text(int column) const {
        // Text before size: the first call may convert the value to UTF-8, and
        // sqlite3_column_bytes then counts the converted bytes. NULL becomes "".
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text,
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

  private:
    sqlite3_stmt *stmt_ = nullptr;
    bool kept_ = false;
};

// Rolls back unless committed, so a failure midway leaves the store as it was.
class Transaction {
  public:
    explicit Transaction(sqlite3 *db) : db_(db) {}
    ~Transaction() {
        if (open_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    // Called only after BEGIN has succeeded, so a BEGIN that fails causes no rollback. Committed
    // likewise follows a successful COMMIT; if that throws, the destructor still rolls back.
    void Began() { open_ = true; }
    void Committed() { open_ = false; }

  private:
    sqlite3 *db_;
    bool open_ = false;
};

bool FileExists(const std::string &path) {
    std::error_code error;
    return std::filesystem::exists(FilesystemPath(path), error);
}
} // namespace

ReservationStore::ReservationStore(const std::string &path, Mode mode) : path_(path) {
    // Decided before opening, as it also chooses the message of a failure. A file that appears in
    // the meantime is simply opened, because SQLITE_OPEN_CREATE accepts an existing one.
    bool create = mode == Mode::CreateIfMissing && !FileExists(path);
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still returns a handle, which carries the reason and has to be
        // closed. The text is copied first because closing frees it.
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        if (create)
            throw platform::Failure(ErrStore, "Reservation store cannot be created: " + path +
                                                  " (" + reason + ")");
        if (!FileExists(path))
            throw platform::Failure(ErrStore, "Reservation store not found: " + path);
        throw platform::Failure(ErrStore, "Reservation store cannot be opened: " + path + " (" +
                                              reason + ")");
    }
    try {
        // Set before the first read, so that even the check waits up to 10000 ms for another
        // process's lock.
        sqlite3_busy_timeout(db_, BusyTimeoutMs);
        // SQLite reads the file only on first use, so a file that is no database can pass the open
        // and is caught here.
        CheckUsable();
        Execute("PRAGMA journal_mode=DELETE");
        Execute("PRAGMA synchronous=FULL");
        // A store that another process or a killed run made but never filled is as new.
        if (mode == Mode::CreateIfMissing && IsEmpty())
            Execute(CreateTable);
        // LIMIT 0 returns no rows: preparing it is enough to prove that the table and its four
        // columns exist. An empty file opened in the other mode fails here.
        Statement schema(db_, "SELECT path, user, since, version FROM reservations LIMIT 0");
        if (!schema.Ok())
            throw platform::Failure(ErrStore, "Reservation store is damaged or not a store: " +
                                                  path_ + " (" + sqlite3_errmsg(db_) + ")");
    } catch (...) {
        // A constructor that throws gets no destructor call, so the connection is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

ReservationStore::~ReservationStore() {
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    sqlite3_finalize(find_);
    sqlite3_finalize(inFolder_);
    sqlite3_close(db_);
}

void ReservationStore::Fail(const std::string &what) const {
    // Takes SQLite's latest message, so call it before anything else uses the connection.
    throw platform::Failure(ErrStore, "Reservation store " + path_ + ": " + what + " (" +
                                          sqlite3_errmsg(db_) + ")");
}

void ReservationStore::Execute(const char *sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(sql);
}

void ReservationStore::CheckUsable() {
    Statement check(db_, "PRAGMA quick_check");
    // A sound file gives a single row "ok"; a damaged one gives a row describing the problem, or
    // an error when it cannot be read at all. The failure text uses whichever there is.
    int step = check.Ok() ? check.Step() : SQLITE_ERROR;
    if (step != SQLITE_ROW || check.Text(0) != "ok")
        throw platform::Failure(
            ErrStore, "Reservation store is damaged or not a store: " + path_ + " (" +
                          (step == SQLITE_ROW ? check.Text(0) : sqlite3_errmsg(db_)) + ")");
}

bool ReservationStore::IsEmpty() {
    Statement count(db_, "SELECT count(*) FROM sqlite_master");
    if (!count.Ok() || count.Step() != SQLITE_ROW)
        Fail("cannot read");
    return count.Integer(0) == 0;
}

namespace {
// Reads columns by position, so a query passed here must select path, user, since and version in
// that order. A time that does not parse throws instead of dropping the row, which would make the
// document look free.
Reservation ReadRow(Statement &select, const std::string &store) {
    Reservation found;
    found.Path = select.Text(0);
    found.User = select.Text(1);
    std::optional<DateTime> since = ParseServerTime(select.Text(2));
    if (!since)
        throw platform::Failure(ErrStore, "Reservation store " + store + ": bad time \"" +
                                              select.Text(2) + "\" for " + found.Path);
    found.Since = *since;
    found.Version = static_cast<std::int32_t>(select.Integer(3));
    return found;
}
} // namespace

std::optional<Reservation> ReservationStore::Find(const std::string &documentPath) {
    // The kept statement is reset when select goes out of scope, so ReserveAll and ReleaseAll can
    // call this once per path inside their transaction.
    Statement select(db_, "SELECT path, user, since, version FROM reservations WHERE path = ?1",
                     find_);
    if (!select.Ok())
        Fail("cannot read");
    select.Bind(1, documentPath);
    int step = select.Step();
    if (step == SQLITE_ROW)
        return ReadRow(select, path_);
    if (step != SQLITE_DONE)
        Fail("cannot read");
    return std::nullopt;
}

std::vector<Reservation> ReservationStore::InFolder(const std::string &folder) {
    // The key range of the paths that begin with the folder and a separator (the character
    // after the separator ends it), without those of its sub-folders; lengths in bytes,
    // whatever the names hold.
    Statement select(db_,
                     "SELECT path, user, since, version FROM reservations "
                     "WHERE path > ?1 AND path < ?2 "
                     "AND instr(substr(CAST(path AS BLOB), ?3), CAST(?4 AS BLOB)) = 0",
                     inFolder_);
    if (!select.Ok())
        Fail("cannot read");
    const char separator = PathSeparator();
    const std::string prefix = folder.ends_with(separator) ? folder : folder + separator;
    select.Bind(1, prefix);
    // With "/" as separator, folder "/a" gives the range from "/a/" to "/a0", as "0" follows "/".
    // A range on the primary key spares a scan of the whole table.
    select.Bind(2, prefix.substr(0, prefix.size() - 1) + static_cast<char>(separator + 1));
    // substr counts from 1: for the 3 bytes of "/a/" it starts at byte 4, the first of the name,
    // where any further separator means a sub-folder.
    select.Bind(3, static_cast<std::int32_t>(prefix.size() + 1));
    select.Bind(4, std::string(1, separator));
    std::vector<Reservation> found;
    int step;
    while ((step = select.Step()) == SQLITE_ROW)
        found.push_back(ReadRow(select, path_));
    if (step != SQLITE_DONE)
        Fail("cannot read");
    return found;
}

std::optional<std::uint32_t> ReservationStore::ChangeCounter() {
    // The file change counter of the database header (big-endian, at offset 24), which every
    // commit in rollback-journal mode increments; read through the connection's own file, as
    // a second descriptor of the file would drop the connection's locks when closed.
    constexpr int CounterOffset = 24;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    unsigned char bytes[4];
    // A short read is an error too, so a file without a full header gives no counter.
    // NoteOwnCommit then records nothing.
    if (file->pMethods->xRead(file, bytes, sizeof bytes, CounterOffset) != SQLITE_OK)
        return std::nullopt;
    // The bytes 0, 0, 1, 44 give 300.
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void ReservationStore::NoteOwnCommit(
    std::optional<std::uint32_t> before,
    std::vector<std::pair<std::string, std::optional<Reservation>>> changes) {
    // Read under the write lock, before is where the commit started; a commit that wrote
    // moves the counter by exactly one, so any other value means another commit followed.
    if (changes.empty() || !before)
        return;
    // Read after the lock is gone, so others may have committed: from 41, a 42 is recorded and a
    // 43 is not. The cast lets the counter wrap from its highest value to 0.
    const std::optional<std::uint32_t> after = ChangeCounter();
    if (after && *after == static_cast<std::uint32_t>(*before + 1))
        lastOwnCommit_ = OwnCommit{*before, *after, std::move(changes)};
}

std::optional<Reservation> ReservationStore::Reserve(const Reservation &reservation) {
    // The batch returns one result per request, so front() exists.
    return ReserveAll({reservation}).front();
}

std::optional<Reservation> ReservationStore::Release(const std::string &documentPath,
                                                     const std::string &user) {
    return ReleaseAll({documentPath}, &user).front();
}

std::optional<Reservation> ReservationStore::ForceRelease(const std::string &documentPath) {
    // A null user lifts the holder check, so anybody's reservation is removed.
    return ReleaseAll({documentPath}, nullptr).front();
}

// Results match wanted by position: nullopt where the reservation was made, else the one already
// there. A held document does not stop the others: with A free and B held, A is reserved and B's
// holder returned. An SQLite error undoes the whole batch.
std::vector<std::optional<Reservation>>
ReservationStore::ReserveAll(const std::vector<Reservation> &wanted) {
    // Cleared first, so that a call that fails or changes nothing leaves no earlier commit on
    // record.
    lastOwnCommit_.reset();
    Transaction transaction(db_);
    // IMMEDIATE takes the write lock first, so two reservers are serialised before either
    // looks for a holder.
    Execute("BEGIN IMMEDIATE");
    transaction.Began();
    const std::optional<std::uint32_t> before = ChangeCounter();
    std::vector<std::pair<std::string, std::optional<Reservation>>> changes;
    Statement insert(db_, "INSERT INTO reservations (path, user, since, version) "
                          "VALUES (?1, ?2, ?3, ?4)");
    if (!insert.Ok())
        Fail("cannot reserve");
    std::vector<std::optional<Reservation>> holders;
    holders.reserve(wanted.size());
    for (const Reservation &reservation : wanted) {
        // Sees the rows inserted earlier in this transaction, so a path listed twice gets its own
        // new reservation as the second result instead of a key conflict.
        holders.push_back(Find(reservation.Path));
        if (holders.back())
            continue;
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        insert.Reset();
        insert.Bind(1, reservation.Path);
        insert.Bind(2, reservation.User);
        insert.Bind(3, FormatServerTime(reservation.Since));
        insert.Bind(4, reservation.Version);
        if (insert.Step() != SQLITE_DONE)
            Fail("cannot reserve");
        changes.emplace_back(reservation.Path, reservation);
    }
    Execute("COMMIT");
    transaction.Committed();
    NoteOwnCommit(before, std::move(changes));
    return holders;
}

// Returns what was found for each path, whether or not it was removed. With a user given,
// another's reservation stays and is returned, so the caller compares User to tell a release from
// a refusal; nullopt means there was none. A path listed twice gives nullopt the second time.
std::vector<std::optional<Reservation>>
ReservationStore::ReleaseAll(const std::vector<std::string> &paths, const std::string *user) {
    lastOwnCommit_.reset();
    Transaction transaction(db_);
    Execute("BEGIN IMMEDIATE");
    transaction.Began();
    const std::optional<std::uint32_t> before = ChangeCounter();
    std::vector<std::pair<std::string, std::optional<Reservation>>> changes;
    Statement remove(db_, "DELETE FROM reservations WHERE path = ?1");
    if (!remove.Ok())
        Fail("cannot release");
    std::vector<std::optional<Reservation>> found;
    found.reserve(paths.size());
    for (const std::string &path : paths) {
        found.push_back(Find(path));
        if (!found.back() || (user && found.back()->User != *user))
            continue;
        remove.Reset();
        remove.Bind(1, path);
        if (remove.Step() != SQLITE_DONE)
            Fail("cannot release");
        // No reservation beside the path marks a removal, which FollowOwnCommit erases from its
        // map.
        changes.emplace_back(path, std::nullopt);
    }
    Execute("COMMIT");
    transaction.Committed();
    NoteOwnCommit(before, std::move(changes));
    return found;
}

std::vector<Reservation> ReservationStore::List() {
    Statement select(db_, "SELECT path, user, since, version FROM reservations ORDER BY path");
    if (!select.Ok())
        Fail("cannot read");
    std::vector<Reservation> all;
    int step;
    while ((step = select.Step()) == SQLITE_ROW)
        all.push_back(ReadRow(select, path_));
    // An error after some rows throws, so a partial list is never returned.
    if (step != SQLITE_DONE)
        Fail("cannot read");
    return all;
}

} // namespace cad
