// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AdminFixture.h"
#include "cad/ServerTime.h"
#include "standin/StandInServer.h"
#include "support/HostileFiles.h"
#include "support/Utf8Check.h"

namespace fs = std::filesystem;

namespace {

using AdminTest = AdminFixture;

// Returns only lines that end in a newline and drops that newline: "a\nb" gives just "a", and an
// empty text gives no lines. An output whose last line is cut short therefore comes out one line
// short in the tests that compare or count lines.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(AdminTest, HelpShowsEveryCommand) {
    // Help that was asked for is a success: exit 0 and the text on standard output. The usage
    // shown for bad arguments comes with exit 2 and on standard error.
    for (const char *help : {"--help", "-h"}) {
        AdminRun run = Admin({help});
        EXPECT_EQ(run.Exit, 0);
        for (const char *part :
             {"Usage: pennaroc-admin", "init [--store PATH] [--audit-folder DIR]",
              "project add PATH", "project make PROJECT DIR", "project list",
              "reservations [--user NAME] [--under DIR] [--older-than DAYS] [--json]",
              "reserve --user NAME", "release --user NAME [--json] PATH...",
              "release --force [--json] PATH...",
              "audit [--since TIME] [--user NAME] [--path PREFIX] [--json]", "demo DIR",
              "--home DIR", "\"-\" reads"})
            EXPECT_TRUE(Contains(run.Out, part)) << part;
    }
}

TEST_F(AdminTest, BadArgumentsGiveTheUsageAndExit2WithoutTouchingTheHome) {
    // This folder is never made by the test and is shared by all cases. As its absence is checked
    // after each run, the first case reported for it is the one whose command made the home before
    // judging its arguments.
    const std::string untouched = temp / "untouched";
    // The cases cover values as well as shapes. "2024-02-30T00:00:00" is well formed but names no
    // day of the calendar, "+25:00" is no possible offset, "nan" is text that number parsers such
    // as strtod accept, and "-" given twice would ask for the same standard input twice.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"project"},
        {"project", "add"},
        {"project", "remove", "x"},
        {"project", "list", "extra"},
        {"project", "make", "only-one"},
        {"reservations", "--json", "extra"},
        {"reservations", "--force"},
        {"reservations", "--older-than", "x"},
        {"reservations", "--older-than", "-1"},
        {"reservations", "--older-than", "nan"},
        {"init", "--bogus"},
        {"init", "--store"},
        {"reserve", "doc.kpt"},
        {"reserve", "--user", "a"},
        {"reserve", "--user", "", "doc.kpt"},
        {"reserve", "--user", "a", "--version", "x", "doc.kpt"},
        {"reserve", "--user", "a", "--since", "2024-02-30T00:00:00", "doc.kpt"},
        {"reserve", "--user", "a", "--user", "b", "doc.kpt"},
        {"release", "doc.kpt"},
        {"release", "--force"},
        {"release", "--force", "-", "-"},
        {"release", "--user", "a", "--force", "doc.kpt"},
        {"release", "--json=1", "doc.kpt"},
        {"audit", "extra"},
        {"audit", "--since", "yesterday"},
        {"audit", "--since", "2024-01-02T03:04:05+25:00"},
        {"audit", "--force"},
        {"demo"},
        {"demo", "a", "b"},
    };
    for (const auto &arguments : cases) {
        // Brackets keep empty arguments visible in a failure message: the case with an empty user
        // shows as "[reserve][--user][][doc.kpt]".
        std::string shown;
        for (const std::string &argument : arguments)
            shown += "[" + argument + "]";
        AdminRun run = Admin(arguments, untouched);
        EXPECT_EQ(run.Exit, 2) << shown;
        EXPECT_TRUE(Contains(run.Err, "pennaroc-admin: ")) << shown;
        EXPECT_TRUE(Contains(run.Err, "Usage: pennaroc-admin")) << shown;
        EXPECT_FALSE(fs::exists(untouched)) << shown;
    }
}

TEST_F(AdminTest, ReserveAndReleaseAsTheServerSeesThem) {
    std::string path = Document("wg/Shaft.kpt", "Version=4\n");
    // The server lives in this process and the tool in its own, so all they share is what is on
    // disk under Home(). What the server reports after a command is what the command really
    // stored.
    cad::StandInServer server(Home());

    // The given time lets ReservedSince be compared exactly. No version is given, so the
    // reservation takes the document's own, the 4 of its "Version=4" line.
    EXPECT_EQ(Admin({"reserve", "--user", "anna", "--since", "2024-01-02T00:00:00", path}).Out,
              path + "\treserved\n");
    auto document = server.OpenDocument(path);
    EXPECT_EQ(document->ReservedByName(), "anna");
    EXPECT_EQ(document->ReservedSince(), (cad::DateTime{2024, 1, 2, 0, 0, 0}));
    EXPECT_EQ(document->ReservedAtVersion(), 4);

    // Reserving again depends on who asks: another user gets exit 1 and the name of the holder,
    // while the holder is told that it is already reserved and nothing changes hands.
    AdminRun again = Admin({"reserve", "--user", "bernd", path});
    EXPECT_EQ(again.Exit, 1);
    EXPECT_EQ(again.Out, path + "\theld by another: anna\n");
    EXPECT_EQ(Admin({"reserve", "--user", "anna", path}).Out, path + "\talready reserved\n");

    AdminRun notHolder = Admin({"release", "--user", "bernd", path});
    EXPECT_EQ(notHolder.Exit, 1);
    EXPECT_EQ(notHolder.Out, path + "\theld by another: anna\n");
    // The message alone does not show that the refused release left the store as it was, so a
    // fresh open has to find anna still the holder.
    EXPECT_EQ(server.OpenDocument(path)->ReservedByName(), "anna");

    // A document opened earlier keeps the one state it read; each open reads the store.
    EXPECT_EQ(Admin({"release", "--user", "anna", path}).Exit, 0);
    EXPECT_FALSE(server.OpenDocument(path)->IsReserved());
    EXPECT_EQ(document->ReservedByName(), "anna");

    // A version on the command line wins over the document's 4. A value that starts with a minus
    // sign is taken as the version and not as another option.
    EXPECT_EQ(Admin({"reserve", "--user", "bernd", "--version", "-2", path}).Exit, 0);
    EXPECT_EQ(server.OpenDocument(path)->ReservedAtVersion(), -2);
    EXPECT_EQ(Admin({"release", "--force", path}).Exit, 0);
    EXPECT_FALSE(server.OpenDocument(path)->IsReserved());
    AdminRun none = Admin({"release", "--force", path});
    EXPECT_EQ(none.Exit, 1);
    EXPECT_EQ(none.Out, path + "\tnot reserved\n");

    // A path that fails still gets its result line on standard output, in the same tab-separated
    // form as the others, while the summary count goes to standard error. Scripts that read the
    // results are not disturbed by it.
    const std::string missing = temp / "data/none.kpt";
    AdminRun notDocument = Admin({"reserve", "--user", "anna", missing});
    EXPECT_EQ(notDocument.Exit, 1);
    EXPECT_TRUE(Contains(notDocument.Out, missing + "\tfailed: ")) << notDocument.Out;
    EXPECT_TRUE(Contains(notDocument.Err, "1 of 1 paths not reserved")) << notDocument.Err;
}

TEST_F(AdminTest, ManyPathsGetOneResultEachAndTheExitSaysWhetherAllWereDone) {
    // Only a has a version line. The last path is never written, so it stands for a document that
    // does not exist.
    const std::string a = Document("wg/a.kpt", "Version=3\n"), b = Document("wg/b.kpt"),
                      c = Document("wg/c.kpt"), notDocument = temp / "data/wg/none.kpt";
    ASSERT_EQ(Admin({"reserve", "--user", "anna", a, b}).Exit, 0);
    ASSERT_EQ(Admin({"reserve", "--user", "li", c}).Exit, 0);

    struct Case {
        std::vector<std::string> Arguments;
        std::string Input;
        int Exit;
        std::vector<std::string> Lines;
    };
    // The cases share one store and must run in this order. The first frees a and b and leaves c
    // with li; the second gives a to bo; the third frees a and c by force; the fourth, with the
    // same paths, finds neither reserved; the fifth can then reserve a and b. A case moved or
    // added in between changes what the later ones find.
    const std::vector<Case> cases = {
        {{"release", "--user", "anna", a, "-", notDocument},
         c + "\n\r\n" + b + "\r\n",
         1,
         {a + "\treleased", c + "\theld by another: li", b + "\treleased",
          notDocument + "\tnot reserved"}},
        {{"reserve", "--user", "bo", "--json", "-"},
         a + "\n" + c + "\n" + notDocument + "\n",
         1,
         {"[", "  {\"path\": \"" + a + "\", \"result\": \"reserved\"},",
          "  {\"path\": \"" + c + "\", \"result\": \"held by another\", \"holder\": \"li\"},",
          "  {\"path\": \"" + notDocument +
              "\", \"result\": \"failed\", \"reason\": \"File not "
              "found: " +
              notDocument + "\"}",
          "]"}},
        {{"release", "--force", a, c}, "", 0, {a + "\treleased", c + "\treleased"}},
        {{"release", "--force", "--json", a, c},
         "",
         1,
         {"[", "  {\"path\": \"" + a + "\", \"result\": \"not reserved\"},",
          "  {\"path\": \"" + c + "\", \"result\": \"not reserved\"}", "]"}},
        {{"reserve", "--user", "bo", "-"},
         a + "\n" + b + "\n",
         0,
         {a + "\treserved", b + "\treserved"}},
    };
    // The lines are compared as a whole, so their order counts. In the first case "-" is replaced
    // in place by the paths from standard input: a, then c and b, then the missing document. The
    // blank line gives no result, and the "\r" after b is not part of its path. One path left
    // undone is enough for exit 1.
    for (const Case &test : cases) {
        AdminRun run = Admin(test.Arguments, "", test.Input);
        EXPECT_EQ(run.Exit, test.Exit) << test.Arguments[0] << " " << test.Arguments[1];
        EXPECT_EQ(Lines(run.Out), test.Lines) << run.Out;
    }
}

TEST_F(AdminTest, ThousandsOfPathsAreReleasedInOneCallAndASecondCallFindsNoneReserved) {
    // More than two of the store's batches, so their seams are crossed.
    const int count = 2500;
    // The list goes in through standard input, since the system limits how long a command line may
    // be. Each path ends in a newline, so Lines can later split the same text back into the paths.
    std::string list;
    for (int i = 0; i < count; ++i)
        list += Document("many/d" + std::to_string(i) + ".kpt") + "\n";
    // The released and not reserved results below mean something only if all 2500 paths were
    // reserved first, so both the exit and the number listed are checked before going on.
    ASSERT_EQ(Admin({"reserve", "--user", "anna", "-"}, "", list).Exit, 0);
    ASSERT_EQ(Lines(Admin({"reservations", "--user", "anna"}).Out).size(), std::size_t(count));

    AdminRun released = Admin({"release", "--force", "-"}, "", list);
    EXPECT_EQ(released.Exit, 0) << released.Err;
    AdminRun second = Admin({"release", "--force", "-"}, "", list);
    EXPECT_EQ(second.Exit, 1);
    std::vector<std::string> firstLines = Lines(released.Out), secondLines = Lines(second.Out);
    // These counts are asserted, not just expected, because the loop below indexes both vectors up
    // to count and would read past the end of a shorter one.
    ASSERT_EQ(firstLines.size(), std::size_t(count));
    ASSERT_EQ(secondLines.size(), std::size_t(count));
    std::vector<std::string> paths = Lines(list);
    // Line i has to belong to path i. This catches a result that is lost, doubled or moved where
    // one batch ends and the next begins, which the counts alone would miss.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(firstLines[i], paths[i] + "\treleased");
        EXPECT_EQ(secondLines[i], paths[i] + "\tnot reserved");
    }
    EXPECT_EQ(Admin({"reservations"}).Out, "");
}

TEST_F(AdminTest, TheAdminCommandsWriteTheAuditTrailThatAuditReadsBack) {
    const std::string a = Document("wg/Shaft.kpt", "Version=6\n"), b = Document("other/b.kpt");
    // The log holds resolved paths, so the expected text is built from the canonical folder; the
    // two differ when the temp folder is reached through a link.
    const std::string folder = fs::canonical(temp / "data").string();
    // These four commands leave six entries, one for each path of each command: two reserved, one
    // refused to bo, two released by force, one not reserved. The refused ones are logged too, and
    // the exits are asserted because the entries below follow from them.
    ASSERT_EQ(Admin({"reserve", "--user", "anna", a, b}).Exit, 0);
    ASSERT_EQ(Admin({"release", "--user", "bo", a}).Exit, 1);
    ASSERT_EQ(Admin({"release", "--force", a, b}).Exit, 0);
    ASSERT_EQ(Admin({"release", "--user", "anna", a}).Exit, 1);

    AdminRun all = Admin({"audit"});
    ASSERT_EQ(all.Exit, 0) << all.Err;
    std::vector<std::string> lines = Lines(all.Out);
    ASSERT_EQ(lines.size(), 6u) << all.Out;
    // Time and login first; the rest is what was done.
    std::vector<std::string> actions;
    for (const std::string &line : lines) {
        // Time and login differ from run to run and are cut off. The inner find gives the first
        // tab and the outer one the second, so "time\tlogin\treserve\t..." leaves "reserve\t...".
        std::size_t second = line.find('\t', line.find('\t') + 1);
        actions.push_back(line.substr(second + 1));
    }
    // After the action and path come the holder before, the holder after, the version and the
    // result. The refused release has anna on both sides because nothing changed, and the release
    // of a free document leaves holders and version empty. b.kpt has no version line and counts as
    // version 1.
    EXPECT_EQ(
        actions,
        (std::vector<std::string>{
            "reserve\t" + folder + "/wg/Shaft.kpt\t\tanna\t6\tdone",
            "reserve\t" + folder + "/other/b.kpt\t\tanna\t1\tdone",
            "release --user\t" + folder + "/wg/Shaft.kpt\tanna\tanna\t6\tskipped: held by anna",
            "release --force\t" + folder + "/wg/Shaft.kpt\tanna\t\t6\tdone",
            "release --force\t" + folder + "/other/b.kpt\tanna\t\t1\tdone",
            "release --user\t" + folder + "/wg/Shaft.kpt\t\t\t\tskipped: not reserved",
        }));

    struct Filter {
        std::vector<std::string> Arguments;
        std::size_t Count;
    };
    // The user filter looks at the holder before or after, not at the user named in the command:
    // anna matches all but the last entry, and bo matches none although a release was tried for
    // him. The path filter is a plain text prefix, so "data/w" finds the same four entries as
    // "data/wg".
    const std::vector<Filter> filters = {
        {{"--user", "anna"}, 5},
        {{"--user", "bo"}, 0},
        {{"--path", temp / "data/wg"}, 4},
        {{"--path", temp / "data/w"}, 4},
        {{"--path", temp / "data/other/b.kpt"}, 2},
        {{"--since", "2000-01-01"}, 6},
        {{"--since", "2999-01-01T00:00:00Z"}, 0},
        {{"--user", "anna", "--path", temp / "data/other"}, 2},
    };
    for (const Filter &filter : filters) {
        std::vector<std::string> arguments = {"audit"};
        arguments.insert(arguments.end(), filter.Arguments.begin(), filter.Arguments.end());
        AdminRun run = Admin(arguments);
        EXPECT_EQ(run.Exit, 0);
        EXPECT_EQ(Lines(run.Out).size(), filter.Count) << filter.Arguments[1];
    }

    // Four lines are the two brackets and the two entries for b.kpt, its reservation and its
    // forced release.
    AdminRun json = Admin({"audit", "--json", "--path", temp / "data/other"});
    EXPECT_EQ(Lines(json.Out).size(), 4u) << json.Out;
    EXPECT_TRUE(Contains(json.Out, "\"action\": \"reserve\", \"path\": \"" + folder +
                                       "/other/b.kpt\", \"holderBefore\": \"\", "
                                       "\"holderAfter\": \"anna\", \"version\": 1, "
                                       "\"result\": \"done\"}"))
        << json.Out;
}

TEST_F(AdminTest, NothingIsChangedWhenTheAuditLogCannotBeWritten) {
    const std::string path = Document("wg/a.kpt");
    ASSERT_EQ(Admin({"reserve", "--user", "anna", path}).Exit, 0);
    // The reservation above has already made the log. Appending to an existing file needs no write
    // permission on its folder, so the file has to go before the folder's mode can stop the
    // logging.
    fs::remove(AuditFolder() + "/Audit.jsonl");
    fs::permissions(AuditFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"release", "--force", path},
          std::vector<std::string>{"reserve", "--user", "bo", Document("wg/b.kpt")}}) {
        AdminRun run = Admin(arguments);
        EXPECT_EQ(run.Exit, 1) << arguments[0];
        EXPECT_TRUE(Contains(run.Err, "Audit log cannot be written: ")) << run.Err;
        EXPECT_TRUE(Contains(run.Err, AuditFolder() + "/Audit.jsonl")) << run.Err;
        // No result line may appear, since a script would take one as done or refused for that
        // path. The failure is told on standard error alone.
        EXPECT_EQ(run.Out, "");
    }
    // The one reservation left is anna's on a.kpt: it was not released, and bo's on b.kpt was not
    // made. This shows that the log is opened before the store is changed.
    fs::permissions(AuditFolder(), fs::perms::owner_all);
    EXPECT_EQ(Lines(Admin({"reservations"}).Out).size(), 1u);
}

TEST_F(AdminTest, ReservationsAreFilteredByUserFolderAndAge) {
    // This is the part of a listed path that comes before the names used in the tables below. It
    // is canonical because the listing shows resolved paths.
    const std::string old = fs::canonical(temp.Path()).string() + "/data/";
    struct Held {
        std::string Path, User, Since;
    };
    // Three reservations are years old and the last is made at the present time, so any age limit
    // between the two tells them apart whenever the test is run.
    const std::vector<Held> held = {
        {"wg/a.kpt", "anna", "2020-01-01T00:00:00"},
        {"wg/sub/b.kpt", "bo", "2020-01-01T00:00:00"},
        {"wg2/c.kpt", "anna", "2020-01-01T00:00:00"},
        {"wg/d.kpt", "anna", cad::FormatServerTime(cad::LocalNow())},
    };
    for (const Held &h : held)
        ASSERT_EQ(Admin({"reserve", "--user", h.User, "--since", h.Since, Document(h.Path)}).Exit,
                  0);

    struct Case {
        std::vector<std::string> Options;
        std::vector<std::string> Paths;
    };
    // Unlike the path prefix of audit, --under goes by whole folders: "data/wg" takes in wg/sub
    // but not wg2, with or without a slash at the end. Ages may be fractions of a day, several
    // options must all hold, and 100000 days, some 273 years, reach back past each reservation.
    // The listing is sorted by path.
    const std::vector<Case> cases = {
        {{}, {"wg/a.kpt", "wg/d.kpt", "wg/sub/b.kpt", "wg2/c.kpt"}},
        {{"--user", "anna"}, {"wg/a.kpt", "wg/d.kpt", "wg2/c.kpt"}},
        {{"--under", temp / "data/wg"}, {"wg/a.kpt", "wg/d.kpt", "wg/sub/b.kpt"}},
        {{"--under", temp / "data/wg/"}, {"wg/a.kpt", "wg/d.kpt", "wg/sub/b.kpt"}},
        {{"--older-than", "30"}, {"wg/a.kpt", "wg/sub/b.kpt", "wg2/c.kpt"}},
        {{"--older-than", "0.5", "--user", "anna", "--under", temp / "data/wg"}, {"wg/a.kpt"}},
        {{"--older-than", "100000"}, {}},
        {{"--user", "nobody"}, {}},
    };
    for (const Case &test : cases) {
        std::vector<std::string> arguments = {"reservations"};
        arguments.insert(arguments.end(), test.Options.begin(), test.Options.end());
        // The text form has to come first: the option is added to the same vector and would
        // otherwise still be there for the text run.
        for (bool json : {false, true}) {
            if (json)
                arguments.push_back("--json");
            AdminRun run = Admin(arguments);
            ASSERT_EQ(run.Exit, 0) << run.Err;
            std::vector<std::string> shown;
            for (const std::string &line : Lines(run.Out)) {
                // The name runs from the end of the folder part to the next tab in the text form,
                // or to the closing quote in JSON: a line with "/data/wg/a.kpt\tanna" gives
                // "wg/a.kpt". The bracket lines of JSON hold no folder and are passed over.
                std::size_t at = line.find(old);
                if (at != std::string::npos)
                    shown.push_back(line.substr(at + old.size(), line.find(json ? '"' : '\t', at) -
                                                                     at - old.size()));
            }
            EXPECT_EQ(shown, test.Paths) << run.Out;
        }
    }
}

TEST_F(AdminTest, AReservationOfADocumentThatIsGoneIsReleasedThroughALinkedFolder) {
    std::string path = Document("wg/Shaft.kpt");
    // The document now has two paths, through data/wg and through data/link, and the commands
    // below use only the linked one.
    fs::create_directory_symlink(temp / "data/wg", temp / "data/link");
    std::string linked = temp / "data/link/Shaft.kpt";
    for (const std::vector<std::string> &release :
         {std::vector<std::string>{"--user", "anna"}, std::vector<std::string>{"--force"}}) {
        // The document is written anew in each round because the round before removed it, and it
        // must exist to be reserved.
        WriteTestFile(path, "CorvaneDocument 1\n");
        ASSERT_EQ(Admin({"reserve", "--user", "anna", linked}).Exit, 0);
        // With the document gone its full path can no longer be resolved, though the linked folder
        // still can. The release has to arrive at the same stored path as the reservation did, or
        // it would find nothing and exit 1.
        fs::remove(path);
        std::vector<std::string> arguments = {"release"};
        arguments.insert(arguments.end(), release.begin(), release.end());
        arguments.push_back(linked);
        AdminRun run = Admin(arguments);
        EXPECT_EQ(run.Exit, 0) << release[0] << ": " << run.Err;
        // The empty listing shows that the entry itself is gone, and it leaves the store ready for
        // the second round, which releases by force.
        EXPECT_EQ(Admin({"reservations"}).Out, "");
    }
}

TEST_F(AdminTest, ReservationsAsJsonEscapeWhatNeedsItAndAreValidUtf8) {
    std::string plain = Document("wg/a.kpt", "Version=2\n");
    std::string quoted = Document("wg/b \"q\" \\ c.kpt", "Version=3\n");
    // A name from a disk written in another encoding: "é" in Latin-1.
    std::string latin = Document("wg/caf\xE9.kpt", "Version=5\n");
    // The user name holds quotes, SQL, a tab and a control character, and all of it must be stored
    // as plain text. The same store is read and written again below, which would fail if any of
    // the name had been run as a statement.
    ASSERT_EQ(Admin({"reserve", "--user", "O'Brien\"); DROP TABLE reservations;--\t\x01", "--since",
                     "2024-06-03 00:00:00", quoted})
                  .Exit,
              0);
    ASSERT_EQ(Admin({"reserve", "--user", "li.wei", "--since", "2024-06-10T16:45:02", plain}).Exit,
              0);
    ASSERT_EQ(Admin({"reserve", "--user", "Ren\xE9\x7F", "--since", "2024-06-10", latin}).Exit, 0);
    AdminRun run = Admin({"reservations", "--json"});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_TRUE(IsValidUtf8(run.Out));
    std::string folder = fs::canonical(temp / "data/wg").string();
    // The whole output is compared, so order, spacing and commas count as well. The time given
    // with a space and the one given as a bare date both come out in the one form with a "T", the
    // latter as midnight.
    EXPECT_EQ(run.Out, "[\n"
                       "  {\"path\": \"" +
                           folder +
                           "/a.kpt\", \"user\": \"li.wei\", \"since\": \"2024-06-10T16:45:02\", "
                           "\"version\": 2},\n"
                           "  {\"path\": \"" +
                           folder +
                           "/b \\\"q\\\" \\\\ c.kpt\", \"user\": \"O'Brien\\\"); DROP TABLE "
                           "reservations;--\\t\\u0001\", \"since\": \"2024-06-03T00:00:00\", "
                           "\"version\": 3},\n"
                           "  {\"path\": \"" +
                           folder +
                           "/caf\xEF\xBF\xBD.kpt\", \"user\": \"Ren\xEF\xBF\xBD\\u007f\", "
                           "\"since\": \"2024-06-10T00:00:00\", \"version\": 5}\n"
                           "]\n");
    // The text form keeps the bytes, so the path can be given back to the tool.
    EXPECT_TRUE(Contains(Admin({"reservations"}).Out, folder + "/caf\xE9.kpt\t"));
    EXPECT_TRUE(IsValidUtf8(Admin({"audit", "--json"}).Out));

    // The paths are given as their original bytes, not as JSON shows them, where the E9 is lost.
    // With nothing reserved the JSON form is still a complete array, while the text form would be
    // empty.
    EXPECT_EQ(Admin({"release", "--force", plain, quoted, latin}).Exit, 0);
    EXPECT_EQ(Admin({"reservations", "--json"}).Out, "[]\n");
}

TEST_F(AdminTest, TwoHomesShareOneStore) {
    std::string store = temp / "share/reservations.sqlite";
    fs::create_directories(temp / "share");
    std::string other = temp / "home-other";
    // The first home is the one from the environment. The second command runs with that same
    // environment, so its --home option has to win over it for the other home to be set up.
    ASSERT_EQ(Admin({"init", "--store", store}).Exit, 0);
    ASSERT_EQ(Admin({"--home", other, "init", "--store", store}).Exit, 0);
    std::string path = Document("wg/Shaft.kpt");
    ASSERT_EQ(Admin({"reserve", "--user", "anna", path}).Exit, 0);
    // This time the other home is named by the environment. It sees a reservation it did not make,
    // because both homes point to the same store.
    AdminRun listed = Admin({"reservations"}, other);
    EXPECT_TRUE(Contains(listed.Out, fs::canonical(path).string() + "\tanna\t")) << listed.Out;

    // A named store that is gone is an error naming it, and is not made again.
    fs::remove(store);
    AdminRun gone = Admin({"reservations"}, other);
    EXPECT_EQ(gone.Exit, 1);
    EXPECT_TRUE(Contains(gone.Err, store)) << gone.Err;
    EXPECT_FALSE(fs::exists(store));

    // A new store can be made only in a folder that exists: init does not succeed here, and its
    // message names the full path that was asked for.
    AdminRun noFolder = Admin({"init", "--store", temp / "missing/store.sqlite"});
    EXPECT_EQ(noFolder.Exit, 1);
    EXPECT_TRUE(Contains(noFolder.Err, temp / "missing/store.sqlite")) << noFolder.Err;
}

TEST_F(AdminTest, InitRefusesAStoreThisUserCannotWriteAndSaysWhatToChange) {
    struct Case {
        const char *Name;
        fs::perms FolderMode, StoreMode;
        bool OtherOwner; // the store belongs to another user (only root can arrange it)
        std::vector<std::string> Said;
    };
    using P = fs::perms;
    const P rw = P::owner_read | P::owner_write, all = P::owner_all;
    // The store in the second case is itself writable, but SQLite keeps a journal file beside the
    // database while it writes, so the folder must allow new files as well. The messages are
    // checked for the mode and owner found and for the command that would help.
    const std::vector<Case> cases = {
        {"read-only store",
         all,
         P::owner_read | P::group_read,
         false,
         {"Reservation store cannot be written by ", "mode 0440", "chmod u+w '"}},
        {"read-only folder",
         P::owner_read | P::owner_exec,
         rw,
         false,
         {"Folder of the reservation store cannot be written by ", "journal", "chmod u+w '"}},
        {"another user's store",
         all,
         rw | P::group_read | P::others_read,
         true,
         {"Reservation store cannot be written by ", "owner 4242", "mode 0644",
          "ask 4242 to run chmod g+w '", " in group "}},
    };
    for (const Case &test : cases) {
        // Only root may give a file to another user, so without root this case is left out and the
        // others still run.
        if (test.OtherOwner && ::geteuid() != 0)
            continue;
        const std::string folder = temp / (std::string("share-") + test.Name);
        const std::string store = folder + "/reservations.sqlite";
        std::string home = temp / (std::string("home-") + test.Name);
        fs::create_directories(folder);
        // The store is made from a home of its own while the folder is still open, and only then
        // are the owner and modes changed. The home under test thus meets the store for the first
        // time when it is refused.
        ASSERT_EQ(Admin({"init", "--store", store}, temp / "maker").Exit, 0) << test.Name;
        if (test.OtherOwner) {
            ASSERT_EQ(::chown(store.c_str(), 4242, 4242), 0);
        }
        fs::permissions(store, test.StoreMode);
        fs::permissions(folder, test.FolderMode);
        AdminRun run = Admin({"init", "--store", store}, home);
        EXPECT_EQ(run.Exit, 1) << test.Name;
        for (const std::string &part : test.Said)
            EXPECT_TRUE(Contains(run.Err, part)) << test.Name << ": " << part << "\n" << run.Err;
        EXPECT_TRUE(Contains(run.Err, test.StoreMode == test.FolderMode ? store : folder))
            << run.Err;
        // A refused init must not leave the store named in the home's settings, or later commands
        // would go on to use it.
        EXPECT_FALSE(Contains(ReadTestFile(home + "/server/server.ini"), store)) << test.Name;
        // Removing a file needs write permission on its folder, so the rights are given back once
        // the case is done.
        fs::permissions(folder, P::owner_all);
    }
}

TEST_F(AdminTest, AStoreMadeByInitIsGroupWritableWhenItsFolderIs) {
    using P = fs::perms;
    for (bool groupFolder : {false, true}) {
        const std::string folder = temp / (groupFolder ? "team" : "mine");
        fs::create_directories(folder);
        // The modes are set outright, 0750 and then 0770, so the process's umask has no say in the
        // folder.
        fs::permissions(folder, P::owner_all | P::group_read | P::group_exec |
                                    (groupFolder ? P::group_write : P::none));
        const std::string store = folder + "/reservations.sqlite";
        ASSERT_EQ(Admin({"init", "--store", store}).Exit, 0);
        const P mode = fs::status(store).permissions();
        // The comparison works both ways: the store has the group's write bit with the 0770 folder
        // and must lack it with the 0750 one. The owner can write in both.
        EXPECT_EQ((mode & P::group_write) != P::none, groupFolder) << folder;
        EXPECT_NE(mode & P::owner_write, P::none);
    }
}

TEST_F(AdminTest, ProjectAddAndList) {
    std::string project = temp / "p/One.kpj";
    WriteTestFile(project, "[Project Defaults]\r\nMultiUser=Shared\r\n");
    EXPECT_EQ(Admin({"project", "add", project}).Exit, 0);
    // Adding the same project again succeeds and changes nothing: the list below shows it once,
    // after the default project, and the missing file not at all.
    EXPECT_EQ(Admin({"project", "add", project}).Exit, 0);
    EXPECT_EQ(Admin({"project", "add", temp / "p/Missing.kpj"}).Exit, 1);
    EXPECT_EQ(Admin({"project", "list"}).Out, Home() + "/server/default.kpj\n" + project + "\n");
}

TEST_F(AdminTest, ProjectMakeWritesASharedProjectForAFolderAndRegistersIt) {
    // The folder name holds a space and characters that are markup in XML. It has to come back
    // unchanged through the server, wherever the project file and the list keep it.
    const std::string tree = temp / "big & <odd>", project = temp / "Big.kpj";
    // Document puts its path under temp/data, so the leading "../" climbs back out of it and the
    // file lands in tree.
    Document("../big & <odd>/d1.kpt");
    AdminRun made = Admin({"project", "make", project, tree});
    ASSERT_EQ(made.Exit, 0) << made.Err;
    EXPECT_EQ(Admin({"project", "list"}).Out, Home() + "/server/default.kpj\n" + project + "\n");

    cad::StandInServer server(Home());
    // The checks go through the server rather than the text of the file: the project made by the
    // tool must load as shared, with tree as its workspace and as its one search path, named after
    // the last part of the folder.
    server.ProjectManager()->SetActiveProjectPath(project);
    EXPECT_EQ(server.ProjectKind(), cad::KindShared);
    EXPECT_EQ(server.ProjectManager()->WorkspacePath(), tree);
    std::int32_t count = 0;
    std::vector<std::string> names, folders;
    server.ProjectManager()->ListSearchPaths(count, names, folders);
    EXPECT_EQ(names, std::vector<std::string>{"big & <odd>"});
    EXPECT_EQ(folders, std::vector<std::string>{tree});

    const std::string before = ReadTestFile(project);
    // The first command would write over a project that exists, the second names a folder that
    // does not. Each message must name the path at fault, which is the project in the first and
    // the folder in the second.
    const std::vector<std::vector<std::string>> refused = {
        {"project", "make", project, tree},
        {"project", "make", temp / "Other.kpj", temp / "no such folder"},
    };
    for (const auto &arguments : refused) {
        AdminRun run = Admin(arguments);
        EXPECT_EQ(run.Exit, 1) << arguments[3];
        EXPECT_TRUE(Contains(run.Err, arguments[2] == project ? project : arguments[3])) << run.Err;
    }
    // Neither refusal may leave a trace: the existing project keeps its text, and no file is begun
    // for the one with the missing folder.
    EXPECT_EQ(ReadTestFile(project), before);
    EXPECT_FALSE(fs::exists(temp / "Other.kpj"));
}

TEST_F(AdminTest, DocumentsSkipALoopingLinkAndListTheRest) {
    const std::string good = Document("wg/Shaft.kpt", "BrowserLabel=Shaft\n");
    Document("wg/sub/Bolt.kpt", "BrowserLabel=Bolt\n");
    // The targets are relative to the folder of the link, so loop.kpt leads to itself and a.kam
    // and b.kam lead to each other. Resolving any of them fails with an error instead of finding a
    // file.
    fs::create_symlink("loop.kpt", temp / "data/wg/loop.kpt");
    fs::create_symlink("b.kam", temp / "data/wg/a.kam");
    fs::create_symlink("a.kam", temp / "data/wg/b.kam");
    AdminRun run = Admin({"documents", temp / "data/wg"});
    // Skipped links do not make the command fail: they are told on standard error, and standard
    // output holds just the documents that could be read, with the label each one gives itself.
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, good + "\tShaft\tavailable\n" + temp / "data/wg/sub/Bolt.kpt" +
                           "\tBolt\tavailable\n");
    for (const char *link : {"loop.kpt", "a.kam", "b.kam"})
        EXPECT_TRUE(Contains(run.Err, "skipped the link " + temp / "data/wg/" + link + ": "))
            << link << "\n"
            << run.Err;
}

TEST_F(AdminTest, DemoRefusesAFolderThatIsNotEmpty) {
    WriteTestFile(temp / "demo/keep.txt", "mine");
    AdminRun run = Admin({"demo", temp / "demo"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(Contains(run.Err, temp / "demo"));
    // One entry means that the demo added nothing beside the user's file. Together with the
    // unchanged text and the project list, it shows the refusal came before any work was done.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "demo"), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadTestFile(temp / "demo/keep.txt"), "mine");
    EXPECT_EQ(Admin({"project", "list"}).Out, Home() + "/server/default.kpj\n");
}

// What is no document file is refused at once, naming it, and nothing is reserved.
TEST_F(AdminTest, ReservingAFifoOrADeviceFailsAtOnce) {
    // Opening a FIFO to read waits for a writer, and reading /dev/zero never comes to an end, so a
    // tool that simply opened these paths and read them would hang.
    MakeFifo(temp / "data/Pipe.kpt");
    MakeLink("/dev/zero", temp / "data/Zero.kpt");
    for (const std::string &path : {temp / "data/Pipe.kpt", temp / "data/Zero.kpt"}) {
        SCOPED_TRACE(path);
        // Exit, output and errors are joined into one text, so a failed check shows all three. The
        // exit is checked as the prefix "1 " with its space, which an exit of 127 would not match.
        const std::string outcome = OutcomeWithin([&] {
            const AdminRun run = Admin({"reserve", "--user", "anna", path});
            return std::to_string(run.Exit) + " " + run.Out + run.Err;
        });
        EXPECT_EQ(outcome.rfind("1 ", 0), 0u) << outcome;
        EXPECT_TRUE(Contains(outcome, "not a regular file: " + path)) << outcome;
    }
    EXPECT_EQ(Admin({"reservations"}).Out, "");
}

} // namespace
