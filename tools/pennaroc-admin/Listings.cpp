// SPDX-License-Identifier: MIT
#include "Listings.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <optional>
#include <ostream>
#include <vector>

#include "CommandLine.h"
#include "cad/ServerTime.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/PlatformHome.h"
#include "reserve/AuditTrail.h"
#include "standin/ServerPaths.h"
#include "standin/ServerState.h"

namespace {

using platform::JsonString;

// Each row as a JSON object of the fields given (already JSON text), in an array.
class JsonArray {
  public:
    // The opening bracket is written here and the closing one by the destructor, so the output is
    // complete only when the object goes out of scope. Without rows the result is "[]" and a line
    // end.
    explicit JsonArray(std::ostream &out) : out_(out) { out_ << "["; }
    ~JsonArray() { out_ << (empty_ ? "]\n" : "\n]\n"); }
    JsonArray(const JsonArray &) = delete;
    JsonArray &operator=(const JsonArray &) = delete;

    // The separator goes before a row, not after it, so the last row has no trailing comma.
    void Row(const std::string &object) {
        out_ << (empty_ ? "\n  " : ",\n  ") << object;
        empty_ = false;
    }

  private:
    std::ostream &out_;
    bool empty_ = true;
};

// from_chars stops at the first character it cannot use, so the end must be checked: "1.5" is
// accepted, "7d" is not. It also reads "inf" and "nan", which isfinite rejects.
double ParseDays(const std::string &text) {
    double days = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(days) || days < 0)
        throw UsageError("reservations: --older-than needs a number of days, not \"" + text + "\"");
    return days;
}

// The canonical form of a folder the user names, ended with a separator so that "/a/b" does
// not take in "/a/bc".
std::string FolderPrefix(const std::string &folder) {
    std::string prefix = cad::CanonicalPath(folder);
    // A root such as "/" already ends with the separator; a second one would give "//", which
    // matches no canonical path.
    return prefix.back() == cad::PathSeparator() ? prefix : prefix + cad::PathSeparator();
}

} // namespace

// All options are checked before the state is opened, so a bad argument ends the command without
// touching the store. The filters given must all hold for a row to be shown.
int ListReservations(const CommandLine &line, const std::string &home, AdminStreams streams) {
    line.Expect(1, 0, {"json", "user", "under", "older-than"});
    std::optional<std::string> user = line.Option("user");
    std::optional<std::string> under = line.Option("under");
    std::optional<double> days;
    if (std::optional<std::string> given = line.Option("older-than"))
        days = ParseDays(*given);
    // Without --under the prefix is empty, and comparing zero characters matches every path.
    const std::string prefix = under ? FolderPrefix(*under) : "";
    // The latest time that is too recent to show. With --older-than 2 and a clock at 1000000 it is
    // 1000000 - 172800 = 827200, and a reservation made exactly then is left out.
    const double before = static_cast<double>(std::time(nullptr)) - (days ? *days * 86400 : 0);

    auto state = std::make_shared<cad::ServerState>(cad::AbsolutePath(home));
    std::vector<cad::Reservation> shown;
    for (cad::Reservation &r : state->Store().List())
        if ((!user || r.User == *user) && r.Path.compare(0, prefix.size(), prefix) == 0 &&
            (!days || static_cast<double>(LocalTimeSeconds(r.Since)) < before))
            shown.push_back(std::move(r));
    if (!line.Flag("json")) {
        for (const cad::Reservation &r : shown)
            streams.Out << r.Path << "\t" << r.User << "\t" << cad::FormatServerTime(r.Since)
                        << "\t" << r.Version << "\n";
        return 0;
    }
    JsonArray array(streams.Out);
    for (const cad::Reservation &r : shown)
        array.Row("{\"path\": " + JsonString(r.Path) + ", \"user\": " + JsonString(r.User) +
                  ", \"since\": " + JsonString(cad::FormatServerTime(r.Since)) +
                  ", \"version\": " + std::to_string(r.Version) + "}");
    return 0;
}

int ListAuditEntries(const CommandLine &line, const std::string &home, AdminStreams streams) {
    line.Expect(1, 0, {"json", "since", "user", "path"});
    AuditFilter filter;
    if (std::optional<std::string> since = line.Option("since")) {
        // An empty result means that the text is not a time; it must not pass on as a filter
        // without a start.
        filter.Since = ParseAuditTime(*since);
        if (!filter.Since)
            throw UsageError("audit: --since needs YYYY-MM-DD[THH:MM:SS[+HH:MM]], not \"" + *since +
                             "\"");
    }
    filter.User = line.Option("user").value_or("");
    auto state = std::make_shared<cad::ServerState>(cad::AbsolutePath(home));
    // Only an existing folder gets the closing separator. A path to a document must stay without
    // one, or it would not match its own entries.
    if (std::optional<std::string> path = line.Option("path"))
        filter.PathPrefix =
            state->Files().FolderExists(*path) ? FolderPrefix(*path) : cad::CanonicalPath(*path);

    // The log folder of the home is handed in as the default for when init set no audit folder.
    const std::string folder =
        state->Settings().AuditFolder(platform::LogFolderOf(cad::AbsolutePath(home)));
    AuditLog log = ReadAuditEntries(folder, filter);
    // Goes to the error stream so that the listing on the output stays parseable; the exit status
    // remains 0.
    if (log.UnreadableLines)
        streams.Err << "pennaroc-admin: " << log.UnreadableLines << " lines of "
                    << AuditLogPath(folder) << " are not entries and were left out\n";
    if (!line.Flag("json")) {
        // An entry without a version leaves its column empty, so each line keeps eight columns.
        for (const AuditEntry &e : log.Entries)
            streams.Out << e.Time << "\t" << e.Login << "\t" << AuditActionName(e.Action) << "\t"
                        << e.Path << "\t" << e.HolderBefore << "\t" << e.HolderAfter << "\t"
                        << (e.Version ? std::to_string(*e.Version) : "") << "\t" << e.Result
                        << "\n";
        return 0;
    }
    JsonArray array(streams.Out);
    for (const AuditEntry &e : log.Entries)
        array.Row(AuditEntryJson(e));
    return 0;
}
