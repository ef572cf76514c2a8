// SPDX-License-Identifier: MIT
#pragma once
// The audit trail: one JSON line per reservation change attempted by the program's runs and
// by pennaroc-admin, in "Audit.jsonl" of the audit folder. The composition says which folder
// (Ports::AuditFolder): with the stand-in server, its setting AuditFolder (server.ini of the
// platform home, beside Store), else the log folder; a team shares one trail by pointing
// every administrator's AuditFolder at one shared folder, as it shares one store.
//
// A caller collects the rows of one run (or one admin command) and appends them with one call
// to AppendAuditEntries: one write under a lock on the log, synced once, never rewritten, so
// lines of several processes and machines interleave whole. For example, in a check-out run,
// one row per selected row as it is done, and one append at the end:
//
//   AuditEntry row = NewAuditEntry(AuditAction::CheckOut, record.FullPath());
//   row.HolderBefore = "";  row.HolderAfter = user;  row.Version = version;
//   row.Result = AuditDone();          // or AuditSkippedHeldBy(holder) / AuditFailed(text)
//   rows.push_back(row);
//   ...
//   AppendAuditEntries(ports.AuditFolder(session.LogFolder), rows);
//
// A skipped row keeps the holder found in both holder fields; a check-in row has the holder
// before and "" after. AppendAuditEntries throws a platform::Failure; a run that must not
// fail to its caller catches it and reports it (CheckAuditLogWritable tells beforehand).
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "cad/Server.h"

enum class AuditAction {
    CheckOut,          // "check-out": the program, for the login itself
    CheckOutForUser,   // "check-out for user": the program, for another user
    CheckInForHolder,  // "check-in for holder": the program, in the holder's name
    AdminReserve,      // "reserve": pennaroc-admin reserve --user
    AdminForceRelease, // "release --force": pennaroc-admin
    AdminUserRelease,  // "release --user": pennaroc-admin
};

const char *AuditActionName(AuditAction action);

struct AuditEntry {
    std::string Time;  // ISO 8601 with offset: "2026-12-22T10:15:03+01:00"
    std::string Login; // who acted
    AuditAction Action = AuditAction::CheckOut;
    std::string Path;         // the document's path (the admin tool gives the store's key)
    std::string HolderBefore; // "" when nobody held it
    std::string HolderAfter;  // "" when nobody holds it
    std::optional<std::int32_t> Version;
    std::string Result; // AuditDone(), AuditSkipped...(), AuditFailed(reason)
    bool operator==(const AuditEntry &) const = default;
};

// The entry as one JSON object on one line (the form of the log's lines): valid UTF-8, the
// fields in the order of the struct, version null when unknown.
std::string AuditEntryJson(const AuditEntry &entry);

// An entry of this moment by this login (platform::LoginName()); the rest left to fill.
AuditEntry NewAuditEntry(AuditAction action, const std::string &path);

std::string AuditDone();                                   // "done"
std::string AuditSkippedHeldBy(const std::string &holder); // "skipped: held by X"
std::string AuditSkippedNotReserved();                     // "skipped: not reserved"
std::string AuditFailed(const std::string &reason);        // "failed: reason"

// "YYYY-MM-DDTHH:MM:SS+HH:MM" of a moment, in local time.
std::string FormatAuditTime(std::time_t moment);
// Seconds since the epoch of "YYYY-MM-DDTHH:MM:SS" followed by "Z", "+HH:MM" or "-HH:MM";
// without an offset (also "YYYY-MM-DD") as local time. nullopt for anything else.
std::optional<std::int64_t> ParseAuditTime(const std::string &text);
// Seconds since the epoch of a local time (the store's reservation times).
std::int64_t LocalTimeSeconds(const cad::DateTime &local);

std::string AuditLogPath(const std::string &folder);

// Appends the entries with one durable write (nothing for none). Failure naming the log when
// it cannot be written (folder missing 76, not writable 70, disk full 61); then nothing of
// the entries is in it.
void AppendAuditEntries(const std::string &folder, const std::vector<AuditEntry> &entries);

// The Failure AppendAuditEntries would give, found without writing an entry (the log is made
// when missing): for a caller that must know before it changes anything.
void CheckAuditLogWritable(const std::string &folder);

struct AuditFilter {
    std::optional<std::int64_t> Since; // entries at or after, seconds since the epoch
    std::string User;                  // the login, the holder before or the holder after
    std::string PathPrefix;            // the path starts with it
};

struct AuditLog {
    std::vector<AuditEntry> Entries; // in the order they were appended
    std::size_t UnreadableLines = 0; // not an entry (cut by a kill, edited by hand)
};

// The entries that pass the filter. A missing log has none; a missing folder is a Failure
// (76) naming it, so a share that is not mounted does not look like an empty trail.
AuditLog ReadAuditEntries(const std::string &folder, const AuditFilter &filter = {});
