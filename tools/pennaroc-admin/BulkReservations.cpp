// SPDX-License-Identifier: MIT
#include "BulkReservations.h"

#include <charconv>
#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "CommandLine.h"
#include "cad/ServerTime.h"
#include "platform/Error.h"
#include "platform/JsonText.h"
#include "platform/PlatformHome.h"
#include "reserve/AuditTrail.h"
#include "standin/DocumentFile.h"
#include "standin/ServerPaths.h"
#include "standin/ServerState.h"

namespace {

// Paths per store transaction: a call over many thousand paths holds the store's write lock
// for a few milliseconds at a time, so other users' runs go on meanwhile.
constexpr std::size_t PathsPerTransaction = 1000;

// Only Done counts as success for the exit status. AlreadyHeld arises only when reserving and
// NotReserved only when releasing, while the other outcomes can come from both.
enum class Outcome { Done, NotReserved, HeldByAnother, AlreadyHeld, Failed };

// One result stands for one given path. Its index is shared with the audit entry and, when
// reserving, with the wanted reservation, so none of these lists may be sorted or filtered on its
// own.
struct PathResult {
    std::string Path; // as given, made absolute
    std::string Key;  // the store's key
    // Starting as Failed means that a path which never reaches the store needs only its Reason
    // filled in.
    Outcome Result = Outcome::Failed;
    std::string Holder; // for HeldByAnother and AlreadyHeld
    std::string Reason; // for Failed
};

// Gives the paths in the order of the command line, with the lines of standard input put where "-"
// stood: for "a - b" and a list of x and y, the result is a, x, y, b. Word 0 is the command itself
// and is skipped.
std::vector<std::string> GivenPaths(const CommandLine &line, std::istream &in) {
    std::vector<std::string> paths;
    bool listRead = false;
    for (std::size_t i = 1; i < line.Words().size(); ++i) {
        const std::string &word = line.Words()[i];
        if (word != "-") {
            paths.push_back(word);
            continue;
        }
        // The first "-" reads the stream to its end, so a second one would have nothing left to
        // read and is refused as a mistake.
        if (listRead)
            throw UsageError(line.Words()[0] + ": \"-\" given twice");
        listRead = true;
        for (std::string listed; std::getline(in, listed);) {
            // Lists with CRLF line ends would otherwise give paths ending in a carriage return.
            // Blank lines are dropped after this, so a line holding only "\r" is dropped too.
            if (!listed.empty() && listed.back() == '\r')
                listed.pop_back();
            if (!listed.empty())
                paths.push_back(listed);
        }
    }
    return paths;
}

// Path is kept for opening the document and for the output, while Key is used for the store and
// the audit log, so differently written paths with the same canonical form meet on one
// reservation.
PathResult ResultFor(const std::string &given) {
    PathResult result;
    result.Path = cad::AbsolutePath(given);
    result.Key = cad::CanonicalPath(result.Path);
    return result;
}

// Runs step over the pending results (their indexes) in batches; a batch that fails fails
// each of its paths.
template <class Step>
void InBatches(std::vector<PathResult> &results, const std::vector<std::size_t> &pending,
               Step &&step) {
    // With 2500 pending paths the batches are 0 to 999, 1000 to 1999 and 2000 to 2499. The step
    // receives indexes into results, not positions in pending.
    for (std::size_t start = 0; start < pending.size(); start += PathsPerTransaction) {
        const std::size_t end = std::min(pending.size(), start + PathsPerTransaction);
        std::vector<std::size_t> batch(pending.begin() + static_cast<std::ptrdiff_t>(start),
                                       pending.begin() + static_cast<std::ptrdiff_t>(end));
        try {
            step(batch);
        } catch (const platform::Failure &failure) {
            // Later batches still run after one fails, so a call can end with some batches done
            // and others failed. Only platform::Failure is handled this way; any other exception
            // ends the whole call.
            for (std::size_t i : batch) {
                results[i].Result = Outcome::Failed;
                results[i].Reason = failure.Text();
            }
        }
    }
}

const char *OutcomeText(Outcome outcome, bool reserving) {
    switch (outcome) {
    case Outcome::Done:
        return reserving ? "reserved" : "released";
    case Outcome::NotReserved:
        return "not reserved";
    case Outcome::HeldByAnother:
        return "held by another";
    case Outcome::AlreadyHeld:
        return "already reserved";
    case Outcome::Failed:
        break;
    }
    return "failed";
}

void PrintResults(const std::vector<PathResult> &results, bool reserving, bool json,
                  std::ostream &out) {
    if (!json) {
        for (const PathResult &r : results) {
            out << r.Path << "\t" << OutcomeText(r.Result, reserving);
            // In plain text the holder is named only when it is somebody else, since "already
            // reserved" means the user asked for. The JSON form names the holder in both cases.
            if (r.Result == Outcome::HeldByAnother)
                out << ": " << r.Holder;
            if (r.Result == Outcome::Failed)
                out << ": " << r.Reason;
            out << "\n";
        }
        return;
    }
    using platform::JsonString;
    out << "[";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PathResult &r = results[i];
        // The separator is written before each object, so no comma follows the last one. Two
        // results give "[", two indented lines and "]", and an empty list gives "[]".
        out << (i ? ",\n  " : "\n  ") << "{\"path\": " << JsonString(r.Path)
            << ", \"result\": " << JsonString(OutcomeText(r.Result, reserving));
        if (r.Result == Outcome::HeldByAnother || r.Result == Outcome::AlreadyHeld)
            out << ", \"holder\": " << JsonString(r.Holder);
        if (r.Result == Outcome::Failed)
            out << ", \"reason\": " << JsonString(r.Reason);
        out << "}";
    }
    out << (results.empty() ? "]\n" : "\n]\n");
}

std::string AuditResultOf(const PathResult &r) {
    switch (r.Result) {
    case Outcome::Done:
        return AuditDone();
    case Outcome::NotReserved:
        return AuditSkippedNotReserved();
    // The audit log makes no difference between the two: a reservation the user already had is
    // also logged as skipped, with that user as the holder.
    case Outcome::HeldByAnother:
    case Outcome::AlreadyHeld:
        return AuditSkippedHeldBy(r.Holder);
    case Outcome::Failed:
        break;
    }
    return AuditFailed(r.Reason);
}

// Prints the results, appends the audit rows, and gives the exit status.
int Finish(const std::vector<PathResult> &results, std::vector<AuditEntry> &audit,
           const std::string &auditFolder, bool reserving, bool json, AdminStreams streams) {
    // This relies on results and audit having the same length and order, which both callers ensure
    // by pushing to the two together.
    for (std::size_t i = 0; i < results.size(); ++i)
        audit[i].Result = AuditResultOf(results[i]);
    // Results are printed before the audit log is appended, so the user sees what happened to the
    // store even if the append fails.
    PrintResults(results, reserving, json, streams.Out);
    std::size_t notDone = 0;
    for (const PathResult &r : results)
        if (r.Result != Outcome::Done)
            ++notDone;
    // Already reserved paths count as not done. Of three paths with one already held by the same
    // user, the warning says "1 of 3 paths not reserved" and the status is 1.
    int status = notDone ? 1 : 0;
    if (notDone)
        streams.Err << "pennaroc-admin: " << notDone << " of " << results.size() << " paths not "
                    << (reserving ? "reserved" : "released") << "\n";
    // By now the store has been changed and nothing here undoes that, so a failed append becomes a
    // warning and status 1 instead of an exception that would look as if the whole command had
    // failed.
    try {
        AppendAuditEntries(auditFolder, audit);
    } catch (const platform::Failure &failure) {
        streams.Err << "pennaroc-admin: " << failure.Text() << "\n";
        status = 1;
    }
    return status;
}

// The audit folder, known to take a line before anything is changed.
std::string CheckedAuditFolder(cad::ServerState &state, const std::string &home) {
    std::string folder = state.Settings().AuditFolder(platform::LogFolderOf(home));
    CheckAuditLogWritable(folder);
    return folder;
}

std::int32_t ParseVersion(const std::string &text) {
    std::int32_t version = 0;
    // from_chars takes no leading blanks or plus sign and reports a number too large for 32 bits
    // as an error. It stops quietly at the first other character, so "12a" is caught only by
    // comparing the end pointer.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError("reserve: --version needs a whole number, not \"" + text + "\"");
    return version;
}

} // namespace

int ReserveDocuments(const CommandLine &line, const std::string &home, AdminStreams streams) {
    // SIZE_MAX lifts the upper limit on paths. At least one argument is required, and "-" counts
    // as one even if the list it reads turns out empty.
    line.Expect(1, 1, SIZE_MAX, {"user", "since", "version", "json"});
    std::optional<std::string> user = line.Option("user");
    if (!user || user->empty())
        throw UsageError("reserve: --user NAME is required");
    // The time is taken once, before the loop, so all reservations of one call carry the same
    // time.
    cad::DateTime since = cad::LocalNow();
    if (std::optional<std::string> given = line.Option("since")) {
        std::optional<cad::DateTime> parsed = cad::ParseServerTime(*given);
        if (!parsed)
            throw UsageError("reserve: --since needs YYYY-MM-DDTHH:MM:SS, not \"" + *given + "\"");
        since = *parsed;
    }
    std::optional<std::int32_t> version;
    if (std::optional<std::string> given = line.Option("version"))
        version = ParseVersion(*given);
    // The paths are read before the state is made, so every usage error, including a second "-",
    // comes before the home is touched.
    std::vector<std::string> paths = GivenPaths(line, streams.In);

    auto state = std::make_shared<cad::ServerState>(cad::AbsolutePath(home));
    std::string auditFolder = CheckedAuditFolder(*state, cad::AbsolutePath(home));
    std::vector<PathResult> results;
    std::vector<AuditEntry> audit;
    // Sized for all paths so that it can be filled by index. Slots of documents that could not be
    // read stay blank, and they are never sent because their index is not in pending.
    std::vector<cad::Reservation> wanted(paths.size());
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        results.push_back(ResultFor(paths[i]));
        audit.push_back(NewAuditEntry(AuditAction::AdminReserve, results[i].Key));
        try {
            // The document is read even when --version is given, so a path that cannot be read as
            // a document fails here and never reaches the store.
            cad::DocumentFile document = cad::DocumentFile::Read(state->Files(), results[i].Path);
            wanted[i] = {results[i].Key, *user, since, version ? *version : document.Version()};
            audit[i].Version = wanted[i].Version;
            pending.push_back(i);
        } catch (const platform::Failure &failure) {
            results[i].Reason = failure.Text();
        }
    }
    InBatches(results, pending, [&](const std::vector<std::size_t> &batch) {
        std::vector<cad::Reservation> asked;
        asked.reserve(batch.size());
        for (std::size_t i : batch)
            asked.push_back(wanted[i]);
        // The answers are matched by position: holders[k] belongs to asked[k], and batch[k] leads
        // back to the path's place in results and audit.
        std::vector<std::optional<cad::Reservation>> holders = state->Store().ReserveAll(asked);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            PathResult &result = results[batch[k]];
            AuditEntry &entry = audit[batch[k]];
            // No holder in the answer means that the reservation was made; otherwise the answer is
            // the reservation that stood in the way.
            if (!holders[k]) {
                result.Result = Outcome::Done;
                entry.HolderAfter = *user;
                continue;
            }
            result.Holder = holders[k]->User;
            result.Result = result.Holder == *user ? Outcome::AlreadyHeld : Outcome::HeldByAnother;
            // Nothing changed hands, so the holder is the same before and after. The version
            // logged is that of the standing reservation, replacing the one that was asked for.
            entry.HolderBefore = entry.HolderAfter = result.Holder;
            entry.Version = holders[k]->Version;
        }
    });
    return Finish(results, audit, auditFolder, true, line.Flag("json"), streams);
}

int ReleaseDocuments(const CommandLine &line, const std::string &home, AdminStreams streams) {
    line.Expect(1, 1, SIZE_MAX, {"user", "force", "json"});
    std::optional<std::string> user = line.Option("user");
    // The two sides are equal when both options are given or neither is, so this one test demands
    // exactly one of them.
    if (line.Flag("force") == user.has_value())
        throw UsageError("release: give either --user NAME or --force");
    std::vector<std::string> paths = GivenPaths(line, streams.In);

    auto state = std::make_shared<cad::ServerState>(cad::AbsolutePath(home));
    std::string auditFolder = CheckedAuditFolder(*state, cad::AbsolutePath(home));
    const AuditAction action =
        user ? AuditAction::AdminUserRelease : AuditAction::AdminForceRelease;
    std::vector<PathResult> results;
    std::vector<AuditEntry> audit;
    std::vector<std::size_t> pending;
    for (const std::string &path : paths) {
        // Taken before the push, the size is the index the new result will have. Documents are not
        // opened for a release, so every path goes to the store, by its key alone.
        pending.push_back(results.size());
        results.push_back(ResultFor(path));
        audit.push_back(NewAuditEntry(action, results.back().Key));
    }
    InBatches(results, pending, [&](const std::vector<std::size_t> &batch) {
        std::vector<std::string> keys;
        keys.reserve(batch.size());
        for (std::size_t i : batch)
            keys.push_back(results[i].Key);
        // A null user asks for release whoever the holder is. The answers again match the keys by
        // position, and each one found describes the reservation as it was, which gives the audit
        // entry its earlier holder and version.
        std::vector<std::optional<cad::Reservation>> found =
            state->Store().ReleaseAll(keys, user ? &*user : nullptr);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            PathResult &result = results[batch[k]];
            AuditEntry &entry = audit[batch[k]];
            if (!found[k]) {
                result.Result = Outcome::NotReserved;
                continue;
            }
            entry.HolderBefore = found[k]->User;
            entry.Version = found[k]->Version;
            // With --user, a reservation under another name is left in place, so that name is also
            // logged as the holder afterwards. With --force the name is not compared and each
            // reservation found counts as released.
            if (user && found[k]->User != *user) {
                result.Result = Outcome::HeldByAnother;
                result.Holder = entry.HolderAfter = found[k]->User;
            } else {
                result.Result = Outcome::Done;
            }
        }
    });
    return Finish(results, audit, auditFolder, false, line.Flag("json"), streams);
}
