// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Error.h"
#include "reserve/AuditTrail.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/Utf8Check.h"

namespace fs = std::filesystem;

namespace {

// Exercises the audit log on real files: entries are appended in batches, read back through
// ReadAuditEntries, and compared as records or as raw text. The fixture creates an empty audit
// folder for each test, and the log itself appears with the first append or writability check.
// Further cases cover filters, several processes appending at once, a line cut short, unwritable
// logs, file rights and time zones. The cases with read-only files or folders rely on mode bits,
// so they need an ordinary user, not root.
class AuditTrailTest : public ::testing::Test {
  protected:
    AuditTrailTest() { fs::create_directories(folder); }

    // Login is the same for every entry, so the filter test can expect "admin" to match all rows;
    // a time is passed only where it matters.
    static AuditEntry Entry(AuditAction action, const std::string &path, const std::string &before,
                            const std::string &after, std::optional<std::int32_t> version,
                            const std::string &result,
                            const std::string &time = "2026-12-22T10:15:03+01:00") {
        AuditEntry entry;
        entry.Time = time;
        entry.Login = "admin";
        entry.Action = action;
        entry.Path = path;
        entry.HolderBefore = before;
        entry.HolderAfter = after;
        entry.Version = version;
        entry.Result = result;
        return entry;
    }

    std::string LogText() const { return ReadTestFile(AuditLogPath(folder)); }

    // Must stay declared before folder, whose initialiser uses it: members are initialised in the
    // order of declaration.
    TempFolder temp;
    const std::string folder = temp / "audit";
};

TEST_F(AuditTrailTest, EntriesComeBackAsTheyWereAppendedOneLineEach) {
    // The values are chosen to strain the line format: quotes, a backslash, a newline and a tab in
    // paths, and versions that are negative, absent or the largest 32-bit number.
    const std::vector<AuditEntry> entries = {
        Entry(AuditAction::CheckOut, "/w/a.kpt", "", "me", 3, AuditDone()),
        Entry(AuditAction::CheckOutForUser, "/w/b \"q\" \\.kpt", "anna", "anna", 4,
              AuditSkippedHeldBy("anna")),
        Entry(AuditAction::CheckInForHolder, "/w/line\nbreak\ttab.kpt", "li", "", -2, AuditDone()),
        Entry(AuditAction::AdminReserve, "/w/none.kpt", "", "", std::nullopt,
              AuditFailed("File not found: /w/none.kpt")),
        Entry(AuditAction::AdminForceRelease, "/w/\xC3\xA9t\xC3\xA9.kpt", "", "", std::nullopt,
              AuditSkippedNotReserved()),
        Entry(AuditAction::AdminUserRelease, "/w/c.kpt", "O'Brien\"); DROP--", "", 2147483647,
              AuditDone()),
    };
    AppendAuditEntries(folder, {entries.begin(), entries.begin() + 2});
    // An empty batch must add nothing, not even a blank line; the newline count below would show
    // it.
    AppendAuditEntries(folder, {});
    AppendAuditEntries(folder, {entries.begin() + 2, entries.end()});

    AuditLog log = ReadAuditEntries(folder);
    EXPECT_EQ(log.Entries, entries);
    EXPECT_EQ(log.UnreadableLines, 0u);
    const std::string text = LogText();
    // Six entries give six newlines although the third path contains one itself, so a newline
    // inside a text has to be escaped in the file.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "{\"time\": \"2026-12-22T10:15:03+01:00\", \"login\": \"admin\", \"action\": "
              "\"check-out\", \"path\": \"/w/a.kpt\", \"holderBefore\": \"\", \"holderAfter\": "
              "\"me\", \"version\": 3, \"result\": \"done\"}");
}

TEST_F(AuditTrailTest, TextsThatAreNotUtf8AreWrittenAsValidUtf8WithTheBadBytesShown) {
    // A lone E9, the pair FF FE and the overlong C0 80 are all invalid in UTF-8.
    AuditEntry entry = Entry(AuditAction::CheckOut, "/w/caf\xE9.kpt", "Ren\xE9", "\xFF\xFE", 1,
                             AuditFailed("\xC0\x80 overlong"));
    AppendAuditEntries(folder, {entry});
    EXPECT_TRUE(IsValidUtf8(LogText()));
    AuditLog log = ReadAuditEntries(folder);
    ASSERT_EQ(log.Entries.size(), 1u);
    // Each bad byte becomes its own U+FFFD (EF BF BD), so FF FE gives two of them. The original
    // bytes can't be recovered from the log.
    EXPECT_EQ(log.Entries[0].Path, "/w/caf\xEF\xBF\xBD.kpt");
    EXPECT_EQ(log.Entries[0].HolderBefore, "Ren\xEF\xBF\xBD");
    EXPECT_EQ(log.Entries[0].HolderAfter, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(log.Entries[0].Result, "failed: \xEF\xBF\xBD\xEF\xBF\xBD overlong");
}

TEST_F(AuditTrailTest, TheFilterTakesTimeUserAndPathPrefix) {
    // As texts the times fall from 10:00 to 08:30, but as instants they rise, so comparing the
    // texts instead of the parsed times would pick the wrong rows.
    AppendAuditEntries(folder, {
                                   Entry(AuditAction::CheckOut, "/w/g/a.kpt", "", "anna", 1,
                                         AuditDone(), "2024-01-01T10:00:00+02:00"),
                                   Entry(AuditAction::CheckInForHolder, "/w/g/b.kpt", "bo", "", 1,
                                         AuditDone(), "2024-01-01T09:00:00Z"),
                                   Entry(AuditAction::AdminForceRelease, "/w/p/c.kpt", "anna", "",
                                         1, AuditDone(), "2024-01-01T08:30:00-01:00"),
                               });
    // Filter lists the earliest time, the user and the path prefix; an unset time or an empty text
    // leaves that part out, and the parts given must all match.
    struct Case {
        AuditFilter Filter;
        std::vector<std::string> Paths;
    };
    // The start time is inclusive: 09:00:00 keeps b.kpt and one second later drops it. A user
    // matches as login, holder before or holder after, so "anna" finds a.kpt by the new holder and
    // c.kpt by the old one.
    const std::vector<Case> cases = {
        {{}, {"/w/g/a.kpt", "/w/g/b.kpt", "/w/p/c.kpt"}},
        // 08:00, 09:00 and 09:30 in UTC.
        {{ParseAuditTime("2024-01-01T09:00:00Z"), "", ""}, {"/w/g/b.kpt", "/w/p/c.kpt"}},
        {{ParseAuditTime("2024-01-01T09:00:01Z"), "", ""}, {"/w/p/c.kpt"}},
        {{std::nullopt, "anna", ""}, {"/w/g/a.kpt", "/w/p/c.kpt"}},
        {{std::nullopt, "admin", ""}, {"/w/g/a.kpt", "/w/g/b.kpt", "/w/p/c.kpt"}},
        {{std::nullopt, "bo", ""}, {"/w/g/b.kpt"}},
        {{std::nullopt, "", "/w/g/"}, {"/w/g/a.kpt", "/w/g/b.kpt"}},
        {{std::nullopt, "anna", "/w/p"}, {"/w/p/c.kpt"}},
        {{std::nullopt, "nobody", ""}, {}},
    };
    for (const Case &test : cases) {
        std::vector<std::string> paths;
        for (const AuditEntry &entry : ReadAuditEntries(folder, test.Filter).Entries)
            paths.push_back(entry.Path);
        EXPECT_EQ(paths, test.Paths) << test.Filter.User << " " << test.Filter.PathPrefix;
    }
}

TEST_F(AuditTrailTest, ProcessesAppendingAtOnceLoseNoLineAndKeepEachBatchTogether) {
    // 4 writers with 60 batches of 40 rows make 9,600 lines. The 200 padding characters push a
    // batch past 8,000 bytes, which gives the writers room to collide.
    constexpr int Writers = 4, Batches = 60, Rows = 40;
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        pid_t pid = ::fork();
        if (pid == 0) {
            int status = 0;
            // No exception may leave the child, or it would carry on running the test program. It
            // ends through _exit with a status, which skips destructors, so the child does not
            // clean up the temporary folder the parent still uses.
            try {
                for (int batch = 0; batch < Batches; ++batch) {
                    std::vector<AuditEntry> rows;
                    // The row number is also stored as the version, which lets the check below
                    // work out where the batch began.
                    for (int row = 0; row < Rows; ++row)
                        rows.push_back(Entry(AuditAction::CheckOut,
                                             "/w/" + std::to_string(writer) + "/" +
                                                 std::to_string(batch) + "/" + std::to_string(row) +
                                                 std::string(200, 'x'),
                                             "", "me", row, AuditDone()));
                    AppendAuditEntries(folder, rows);
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    AuditLog log = ReadAuditEntries(folder);
    EXPECT_EQ(log.UnreadableLines, 0u);
    // Fatal, since the loop below is only worth running on a complete log.
    ASSERT_EQ(log.Entries.size(), std::size_t(Writers * Batches * Rows));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < log.Entries.size(); ++i) {
        seen.insert(log.Entries[i].Path);
        // Rows of one batch follow each other.
        const std::string &path = log.Entries[i].Path;
        const std::string batchOf = path.substr(0, path.rfind('/'));
        // The version gives the distance to the batch's first row: version 7 at index 47 points to
        // index 40, whose path up to the last slash must be the same. A foreign line inside the
        // batch would shift the index.
        const std::size_t first = i - static_cast<std::size_t>(*log.Entries[i].Version);
        ASSERT_EQ(log.Entries[first].Path.substr(0, log.Entries[first].Path.rfind('/')), batchOf)
            << i;
    }
    // Paths are unique by writer, batch and row, so equal sizes mean that no line was written
    // twice; with the total checked above, none is missing either.
    EXPECT_EQ(seen.size(), log.Entries.size());
}

TEST_F(AuditTrailTest, ALineCutByAKillIsLeftOutAndDoesNotSpoilTheNextBatch) {
    AppendAuditEntries(folder, {Entry(AuditAction::CheckOut, "/w/a.kpt", "", "me", 1, "done")});
    const std::string whole = LogText();
    // Puts 40 characters of a line without its newline at the end, as a writer killed midway would
    // leave it.
    WriteTestFile(AuditLogPath(folder), whole + whole.substr(0, 40));
    EXPECT_EQ(ReadAuditEntries(folder).Entries.size(), 1u);
    // An unfinished last line is neither an entry nor counted as unreadable, because it may still
    // be in the course of being written.
    EXPECT_EQ(ReadAuditEntries(folder).UnreadableLines, 0u);

    // The next append must first end the cut line. Joined to it, the entry for b.kpt would be
    // lost; kept apart, the fragment becomes the one unreadable line and both new entries survive.
    AppendAuditEntries(folder, {Entry(AuditAction::CheckOut, "/w/b.kpt", "", "me", 1, "done"),
                                Entry(AuditAction::CheckOut, "/w/c.kpt", "", "me", 1, "done")});
    AuditLog log = ReadAuditEntries(folder);
    ASSERT_EQ(log.Entries.size(), 3u) << LogText();
    EXPECT_EQ(log.Entries[1].Path, "/w/b.kpt");
    EXPECT_EQ(log.UnreadableLines, 1u);
}

TEST_F(AuditTrailTest, ALogThatCannotBeWrittenFailsNamingItAndIsNotWrittenThrough) {
    const std::string log = AuditLogPath(folder), outside = temp / "outside.txt";
    struct Case {
        const char *Name;
        // Runs after the folder has been rebuilt and puts the obstacle in place; the lambdas hold
        // the local paths by reference.
        std::function<void()> Arrange;
        std::int32_t Number;
    };
    const std::vector<Case> cases = {
        {"link to another file", [&] { fs::create_symlink(outside, log); },
         platform::ErrPermissionDenied},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }, platform::ErrPermissionDenied},
        {"read-only log",
         [&] {
             WriteTestFile(log, "");
             fs::permissions(log, fs::perms::owner_read);
         },
         platform::ErrPermissionDenied},
        {"read-only folder",
         [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
         platform::ErrPermissionDenied},
        {"missing folder", [&] { fs::remove(folder); }, platform::ErrPathNotFound},
    };
    for (const Case &test : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Written anew for each case, so the link points to an existing file and writing through
        // it would change "keep".
        WriteTestFile(outside, "keep");
        test.Arrange();
        // The check in advance and the append itself must refuse alike, with the same number and
        // the log's path in the text. The check runs first and must not clear the obstacle for the
        // append.
        for (bool checkOnly : {true, false}) {
            try {
                if (checkOnly)
                    CheckAuditLogWritable(folder);
                else
                    AppendAuditEntries(folder, {Entry(AuditAction::CheckOut, "/w/a.kpt", "", "me",
                                                      1, AuditDone())});
                ADD_FAILURE() << test.Name << ": no failure";
            } catch (const platform::Failure &failure) {
                EXPECT_EQ(failure.Number(), test.Number) << test.Name;
                EXPECT_NE(failure.Text().find("Audit log cannot be written: "), std::string::npos);
                EXPECT_NE(failure.Text().find(log), std::string::npos) << failure.Text();
            }
        }
        EXPECT_EQ(ReadTestFile(outside), "keep") << test.Name;
        std::error_code gone;
        // Restores the rights so that the folder can be cleared again. The error code overload is
        // needed for the missing folder, where the other one would throw.
        fs::permissions(folder, fs::perms::owner_all, gone);
    }

    // A missing folder is a failure, while an existing folder without a log, checked at the end,
    // reads as an empty trail.
    fs::remove_all(folder);
    try {
        ReadAuditEntries(folder);
        ADD_FAILURE() << "a missing audit folder read as an empty trail";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPathNotFound);
        EXPECT_EQ(failure.Text(), "Audit folder not found: " + folder);
    }
    fs::create_directories(folder);
    EXPECT_TRUE(ReadAuditEntries(folder).Entries.empty());
}

TEST_F(AuditTrailTest, ANewLogIsGroupWritableWhenItsFolderIs) {
    using P = fs::perms;
    for (bool team : {false, true}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::permissions(folder, P::owner_all | P::group_read | P::group_exec |
                                    (team ? P::group_write : P::none));
        // A umask of 077 would cut a new file down to 0600, so the expected rights appear only if
        // the log's mode is set regardless of it. The mask belongs to the whole process and is put
        // back straight after the call.
        const mode_t saved = ::umask(077);
        CheckAuditLogWritable(folder);
        ::umask(saved);
        const P mode = fs::status(AuditLogPath(folder)).permissions();
        // That is 0644, or 0664 when the group may write to the folder; others may read the log
        // although the folder gives them no rights.
        EXPECT_EQ(mode, P::owner_read | P::owner_write | P::group_read | P::others_read |
                            (team ? P::group_write : P::none))
            << team;
    }
}

TEST_F(AuditTrailTest, TimesAreWrittenWithTheirOffsetAndReadInAnyOffset) {
    // POSIX zone strings count hours west of Greenwich as positive, so "<+0530>-5:30" is ahead of
    // UTC (14:30 becomes 20:00) and "<-03>3" is behind it (11:30).
    const std::vector<std::pair<const char *, const char *>> zones = {
        {"UTC0", "2024-03-05T14:30:00+00:00"},
        {"<+0530>-5:30", "2024-03-05T20:00:00+05:30"},
        {"<-03>3", "2024-03-05T11:30:00-03:00"},
    };
    const std::time_t moment = 1709649000; // 2024-03-05T14:30:00Z
    for (const auto &[zone, text] : zones) {
        // Changing TZ is not enough by itself: tzset makes the C library take it up, and the call
        // after the loop does so again once tz is out of scope.
        ScopedEnvironment tz("TZ", zone);
        ::tzset();
        EXPECT_EQ(FormatAuditTime(moment), text) << zone;
        EXPECT_EQ(ParseAuditTime(text), moment) << zone;
        // Without its offset the text is read in the zone now set, so the same instant must come
        // back in all three zones.
        EXPECT_EQ(ParseAuditTime(FormatAuditTime(moment).substr(0, 19)), moment) << zone;
    }
    ::tzset();
}

} // namespace
