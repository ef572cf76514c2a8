// SPDX-License-Identifier: MIT
#include "reserve/AuditTrail.h"

#include <chrono>
#include <cstdio>

#include "cad/ServerTime.h"
#include "platform/AppendOnlyFile.h"
#include "platform/Error.h"
#include "platform/JsonText.h"
#include "platform/LocalTime.h"
#include "platform/PlatformHome.h"

namespace {

// Long enough for another machine's batch of many thousand lines over a slow share.
constexpr std::chrono::seconds AuditLockTimeout{60};

struct ActionName {
    AuditAction Action;
    const char *Name;
};
// One table serves both directions: AuditActionName writes these names and ActionNamed reads them
// back by exact comparison. Renaming one makes log lines that carry the old name unreadable, and
// an action missing here is written as "?", which cannot be read back either.
const ActionName ActionNames[] = {
    {AuditAction::CheckOut, "check-out"},
    {AuditAction::CheckOutForUser, "check-out for user"},
    {AuditAction::CheckInForHolder, "check-in for holder"},
    {AuditAction::AdminReserve, "reserve"},
    {AuditAction::AdminForceRelease, "release --force"},
    {AuditAction::AdminUserRelease, "release --user"},
};

std::optional<AuditAction> ActionNamed(const std::string &name) {
    for (const ActionName &entry : ActionNames)
        if (name == entry.Name)
            return entry.Action;
    return std::nullopt;
}

} // namespace

std::string AuditEntryJson(const AuditEntry &entry) {
    using platform::JsonString;
    // The keys must stay the same as those EntryOf looks up. Version is written as a bare number
    // or null, while every other value is a quoted string.
    return "{\"time\": " + JsonString(entry.Time) + ", \"login\": " + JsonString(entry.Login) +
           ", \"action\": " + JsonString(AuditActionName(entry.Action)) +
           ", \"path\": " + JsonString(entry.Path) +
           ", \"holderBefore\": " + JsonString(entry.HolderBefore) +
           ", \"holderAfter\": " + JsonString(entry.HolderAfter) +
           ", \"version\": " + (entry.Version ? std::to_string(*entry.Version) : "null") +
           ", \"result\": " + JsonString(entry.Result) + "}";
}

namespace {

// Gives nullopt unless the line is a flat object with all eight keys, each of the expected type
// and with a known action. ReadAuditEntries counts such a line as unreadable; keys not looked up
// here are ignored.
std::optional<AuditEntry> EntryOf(const std::string &line) {
    std::optional<platform::JsonObject> object = platform::ParseFlatJsonObject(line);
    if (!object)
        return std::nullopt;
    // Null stands for a missing key as well as for a value that is not a string. The pointer leads
    // into object and is valid only as long as that lives.
    auto text = [&](const char *key) -> const std::string * {
        auto found = object->find(key);
        return found == object->end() ? nullptr : std::get_if<std::string>(&found->second);
    };
    AuditEntry entry;
    // fields and keys run in parallel, so a new text field has to be added at the same position in
    // both.
    std::string *fields[] = {&entry.Time,         &entry.Login,       &entry.Path,
                             &entry.HolderBefore, &entry.HolderAfter, &entry.Result};
    const char *keys[] = {"time", "login", "path", "holderBefore", "holderAfter", "result"};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const std::string *value = text(keys[i]);
        if (!value)
            return std::nullopt;
        *fields[i] = *value;
    }
    const std::string *action = text("action");
    std::optional<AuditAction> known = action ? ActionNamed(*action) : std::nullopt;
    auto version = object->find("version");
    if (!known || version == object->end())
        return std::nullopt;
    entry.Action = *known;
    // The key must be there, but null is accepted and leaves Version empty; text or any other type
    // rejects the line.
    if (const std::int64_t *number = std::get_if<std::int64_t>(&version->second))
        entry.Version = static_cast<std::int32_t>(*number);
    else if (!std::holds_alternative<std::nullptr_t>(version->second))
        return std::nullopt;
    return entry;
}

// An entry has to meet every condition that is set; an empty User or PathPrefix lets all entries
// through.
bool Passes(const AuditEntry &entry, const AuditFilter &filter) {
    if (filter.Since) {
        // A time that cannot be parsed drops the entry only when Since is set, as it cannot be
        // shown to be late enough.
        std::optional<std::int64_t> time = ParseAuditTime(entry.Time);
        if (!time || *time < *filter.Since)
            return false;
    }
    if (!filter.User.empty() && entry.Login != filter.User && entry.HolderBefore != filter.User &&
        entry.HolderAfter != filter.User)
        return false;
    // Compares plain characters, case included and without regard to folder borders: the prefix
    // "/A/B" also passes "/A/BC.txt".
    return entry.Path.compare(0, filter.PathPrefix.size(), filter.PathPrefix) == 0;
}

// Reads exactly two digits at text[pos].
std::optional<int> TwoDigits(const std::string &text, std::size_t pos) {
    if (pos + 2 > text.size() || text[pos] < '0' || text[pos] > '9' || text[pos + 1] < '0' ||
        text[pos + 1] > '9')
        return std::nullopt;
    return (text[pos] - '0') * 10 + (text[pos + 1] - '0');
}

// Seconds east of UTC of an offset "Z", "+HH:MM", "+HHMM" (or with "-").
std::optional<int> OffsetSeconds(const std::string &offset) {
    if (offset == "Z")
        return 0;
    // Six characters are the form with a colon, five the one without.
    if (offset.size() != 6 && offset.size() != 5)
        return std::nullopt;
    if ((offset[0] != '+' && offset[0] != '-') || (offset.size() == 6 && offset[3] != ':'))
        return std::nullopt;
    std::optional<int> hours = TwoDigits(offset, 1);
    // Counting from the end finds the minutes in both forms: position 4 of "+01:00" and position 3
    // of "+0100".
    std::optional<int> minutes = TwoDigits(offset, offset.size() - 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    // "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
    return (offset[0] == '-' ? -1 : 1) * (*hours * 3600 + *minutes * 60);
}

} // namespace

const char *AuditActionName(AuditAction action) {
    for (const ActionName &entry : ActionNames)
        if (entry.Action == action)
            return entry.Name;
    return "?";
}

AuditEntry NewAuditEntry(AuditAction action, const std::string &path) {
    AuditEntry entry;
    entry.Time = FormatAuditTime(std::time(nullptr));
    entry.Login = platform::LoginName();
    entry.Action = action;
    entry.Path = path;
    return entry;
}

std::string AuditDone() {
    return "done";
}
std::string AuditSkippedHeldBy(const std::string &holder) {
    return "skipped: held by " + holder;
}
std::string AuditSkippedNotReserved() {
    return "skipped: not reserved";
}
std::string AuditFailed(const std::string &reason) {
    return "failed: " + reason;
}

std::string FormatAuditTime(std::time_t moment) {
    const std::tm local = platform::LocalTime(moment);
    char text[64];
    // Whole minutes, negative west of UTC: an offset of -12600 seconds gives -210.
    const auto east = static_cast<int>(platform::UtcOffsetSeconds(moment) / 60);
    // The sign is printed on its own, so hours and minutes come from the absolute value: 210 gives
    // "-03:30", whereas dividing -210 would put a minus into both parts.
    const int minutes = east < 0 ? -east : east;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, east < 0 ? '-' : '+', minutes / 60 % 100,
                  minutes % 60);
    return text;
}

std::optional<std::int64_t> ParseAuditTime(const std::string &text) {
    // 19 is the length of "YYYY-MM-DDTHH:MM:SS"; whatever follows must be an offset. A shorter
    // text, such as a date alone, is parsed whole.
    const std::size_t split = text.size() > 19 ? 19 : text.size();
    std::optional<cad::DateTime> time = cad::ParseServerTime(text.substr(0, split));
    if (!time)
        return std::nullopt;
    if (split == text.size())
        return LocalTimeSeconds(*time);
    std::optional<int> offset = OffsetSeconds(text.substr(split));
    if (!offset)
        return std::nullopt;
    std::tm utc = cad::BrokenDownTime(*time);
    // The fields are first read as if they were UTC, then the offset is taken off: 10:15:03 at
    // +01:00 is 09:15:03 UTC, 3600 seconds less.
    return platform::UtcSeconds(utc) - *offset;
}

std::int64_t LocalTimeSeconds(const cad::DateTime &local) {
    // A local copy that is not const, because mktime normalises the fields in place. It reads them
    // in the time zone of the process, unlike UtcSeconds.
    std::tm tm = cad::BrokenDownTime(local);
    return static_cast<std::int64_t>(std::mktime(&tm));
}

std::string AuditLogPath(const std::string &folder) {
    // Both "logs" and "logs/" give "logs/Audit.jsonl".
    return (folder.empty() || folder.back() != '/' ? folder + "/" : folder) + "Audit.jsonl";
}

namespace {
void Append(const std::string &folder, const std::string &lines) {
    try {
        platform::AppendDurably(AuditLogPath(folder), lines, AuditLockTimeout);
    } catch (const platform::Failure &failure) {
        // The number is kept so that callers can still tell the causes apart; only the text gains
        // the words about the log.
        throw platform::Failure(failure.Number(), "Audit log cannot be written: " + failure.Text());
    }
}
} // namespace

void AppendAuditEntries(const std::string &folder, const std::vector<AuditEntry> &entries) {
    // Returns before the log is opened, so a run with nothing to record neither waits for the lock
    // nor creates the file.
    if (entries.empty())
        return;
    std::string batch;
    // All lines are joined first so that the batch goes out in a single append; separate appends
    // could let another process's lines in between.
    for (const AuditEntry &entry : entries)
        batch += AuditEntryJson(entry) + "\n";
    Append(folder, batch);
}

void CheckAuditLogWritable(const std::string &folder) {
    // An empty append takes the same route as a real one, lock and error text included, so it
    // fails for the same reasons. It is no promise for later: the disk may still fill up before
    // the entries come.
    Append(folder, "");
}

AuditLog ReadAuditEntries(const std::string &folder, const AuditFilter &filter) {
    AuditLog log;
    try {
        platform::ForEachLine(AuditLogPath(folder), [&](const std::string &line) {
            // Empty lines are passed over and not counted as unreadable.
            if (line.empty())
                return;
            if (std::optional<AuditEntry> entry = EntryOf(line)) {
                // An entry the filter rejects is dropped without being counted, so UnreadableLines
                // does not depend on the filter.
                if (Passes(*entry, filter))
                    log.Entries.push_back(std::move(*entry));
            } else {
                ++log.UnreadableLines;
            }
        });
    } catch (const platform::Failure &failure) {
        // A missing folder gets its own text naming the folder. In either case the entries read so
        // far are discarded with the exception.
        if (failure.Number() == platform::ErrPathNotFound)
            throw platform::Failure(failure.Number(), "Audit folder not found: " + folder);
        throw platform::Failure(failure.Number(), "Audit log cannot be read: " + failure.Text());
    }
    return log;
}
