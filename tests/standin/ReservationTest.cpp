// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include "ServerFixture.h"
#include "cad/ServerErrors.h"
#include "cad/ServerTime.h"
#include "standin/ReservationStore.h"
#include "standin/ServerState.h"

namespace {

class ReservationTest : public ServerFixture {
  protected:
    // The project must be active before a test reserves anything, or SetReservationFlag fails with
    // ErrNotMultiUserProject. Version=7 is the number ReservedAtVersion has to give back.
    ReservationTest() {
        ActivateProject("Shared");
        path = Document("wg/Shaft.kpt", "Version=7\n");
    }

    std::shared_ptr<cad::ServerDocument> Open() { return server->OpenDocument(path); }

    // Leaves the given user set on the server, so later calls act as that user until the test
    // switches.
    void ReserveAs(const std::string &user) {
        server->SetReservationUser(user);
        Open()->SetReservationFlag(true);
    }

    // Everything the store holds, as the admin tool lists it.
    std::vector<cad::Reservation> StoreRows() { return cad::ServerState(Home()).Store().List(); }

    std::string path;
};

TEST_F(ReservationTest, ReserveAndRelease) {
    // The reservation time must lie between two readings of the clock. All three are compared in
    // the same text form, and equal texts are allowed because the calls may fall within one
    // second.
    std::string before = cad::FormatServerTime(cad::LocalNow());
    ReserveAs("anna");
    std::string after = cad::FormatServerTime(cad::LocalNow());

    auto document = Open();
    EXPECT_TRUE(document->IsReserved());
    EXPECT_EQ(document->ReservedByName(), "anna");
    EXPECT_EQ(document->ReservedAtVersion(), 7);
    std::string since = cad::FormatServerTime(document->ReservedSince());
    EXPECT_LE(before, since);
    EXPECT_LE(since, after);
    EXPECT_TRUE(document->ReservationHeld());
    // The document is already open here: whether the reservation is held depends on the server's
    // user at the time of the call, not at the time of opening.
    server->SetReservationUser("bernd");
    EXPECT_FALSE(document->ReservationHeld());

    server->SetReservationUser("anna");
    document->SetReservationFlag(false);
    EXPECT_FALSE(document->IsReserved());
    EXPECT_FALSE(document->ReservationHeld());
    // Without a reservation these reads fail; they don't give an empty name, time or version.
    for (const auto &read : std::vector<std::function<void()>>{
             [&] { document->ReservedByName(); }, [&] { document->ReservedSince(); },
             [&] { document->ReservedAtVersion(); }})
        EXPECT_EQ(FailureOf(read).Number(), cad::ErrNotReserved);

    ReserveAs("anna");
    Open()->DropReservation();
    EXPECT_TRUE(StoreRows().empty());
}

TEST_F(ReservationTest, AReservationSurvivesClosingAndReopening) {
    ReserveAs("anna");
    // The first server is gone before the second starts, so the holder's name can only come from
    // the store.
    server.reset();
    cad::StandInServer reopened(Home());
    // Another user than the holder, so that a server reporting its current user would be caught.
    reopened.SetReservationUser("bernd");
    auto document = reopened.OpenDocument(path);
    EXPECT_EQ(document->ReservedByName(), "anna");
    EXPECT_EQ(document->ReservedAtVersion(), 7);
}

TEST_F(ReservationTest, ReservingWhatSomebodyHoldsFailsAndChangesNothing) {
    ReserveAs("anna");
    std::vector<cad::Reservation> held = StoreRows();
    // Reserving is not repeatable even for the holder: anna gets the same error as bernd, naming
    // herself.
    for (const char *user : {"bernd", "anna"}) {
        server->SetReservationUser(user);
        platform::Failure failure = FailureOf([&] { Open()->SetReservationFlag(true); });
        EXPECT_EQ(failure.Number(), cad::ErrReservedByOther);
        EXPECT_EQ(failure.Text(), "Document is reserved by anna: " + path);
        EXPECT_EQ(StoreRows(), held);
    }
}

TEST_F(ReservationTest, ReleasingWhatTheUserDoesNotHoldFailsAndChangesNothing) {
    server->SetReservationUser("bernd");
    // With no reservation at all, releasing gives ErrNotHolder too, not ErrNotReserved.
    EXPECT_EQ(FailureOf([&] { Open()->SetReservationFlag(false); }).Number(), cad::ErrNotHolder);

    ReserveAs("anna");
    std::vector<cad::Reservation> held = StoreRows();
    server->SetReservationUser("bernd");
    // Both ways of giving up a reservation check the holder, so DropReservation is no way round
    // another user's claim.
    for (const auto &release : std::vector<std::function<void()>>{
             [&] { Open()->SetReservationFlag(false); }, [&] { Open()->DropReservation(); }}) {
        platform::Failure failure = FailureOf(release);
        EXPECT_EQ(failure.Number(), cad::ErrNotHolder);
        EXPECT_NE(failure.Text().find("anna"), std::string::npos);
        EXPECT_EQ(StoreRows(), held);
    }
}

TEST_F(ReservationTest, ReservingNeedsASharedOrSemiIsolatedProject) {
    // The flag tells whether a project of that kind allows reserving. The kind has to match as a
    // whole: Semi-Isolated is allowed, Semi-Isolated no checkout is not.
    const std::pair<const char *, bool> kinds[] = {
        {"Single User", false},  {"Semi-Isolated no checkout", false},
        {"Kaverel", false},      {"Shared", true},
        {"Semi-Isolated", true},
    };
    for (const auto &[kind, allowed] : kinds) {
        SCOPED_TRACE(kind);
        ActivateProject(kind);
        server->SetReservationUser("anna");
        if (!allowed) {
            platform::Failure failure = FailureOf([&] { Open()->SetReservationFlag(true); });
            EXPECT_EQ(failure.Number(), cad::ErrNotMultiUserProject);
            EXPECT_TRUE(StoreRows().empty());
            continue;
        }
        Open()->SetReservationFlag(true);
        EXPECT_EQ(Open()->ReservedByName(), "anna");
        // Frees the document for the next kind, which would otherwise fail with
        // ErrReservedByOther.
        Open()->SetReservationFlag(false);
    }

    ReserveAs("anna");
    server->ProjectManager()->SetActiveProjectPath("");
    // The rule covers releasing as well, even by the holder. Reading is not bound to the project,
    // so the holder's name can still be asked for below.
    EXPECT_EQ(FailureOf([&] { Open()->SetReservationFlag(false); }).Number(),
              cad::ErrNotMultiUserProject);
    EXPECT_EQ(Open()->ReservedByName(), "anna");
}

TEST_F(ReservationTest, ReservingWithoutAUserFails) {
    server->SetReservationUser("");
    EXPECT_NE(FailureOf([&] { Open()->SetReservationFlag(true); }).Text().find(path),
              std::string::npos);
    EXPECT_TRUE(StoreRows().empty());
}

TEST_F(ReservationTest, OneDocumentReachedThroughALinkHasOneHolder) {
    std::filesystem::create_directory_symlink(Data("wg"), Data("link"));
    ReserveAs("anna");
    server->SetReservationUser("bernd");
    auto viaLink = server->OpenDocument(Data("link/Shaft.kpt"));
    // The document keeps the path it was opened by, while the store files the reservation under
    // the resolved path. That is why both ways in meet the same row.
    EXPECT_EQ(viaLink->FullPath(), Data("link/Shaft.kpt"));
    EXPECT_EQ(viaLink->ReservedByName(), "anna");
    EXPECT_EQ(FailureOf([&] { viaLink->SetReservationFlag(true); }).Number(),
              cad::ErrReservedByOther);
    ASSERT_EQ(StoreRows().size(), 1u);
    EXPECT_EQ(StoreRows()[0].Path, std::filesystem::canonical(path).string());
}

TEST_F(ReservationTest, NamesAndPathsThatLookLikeSqlComeBackVerbatim) {
    // This row is the bystander: a DROP or DELETE that ran from one of the texts below would take
    // it away. With the three cases it makes the four rows expected.
    ReserveAs("anna");
    // Users and file names with quotes, comment marks and the wildcards of LIKE and GLOB. Each
    // must be stored and matched as plain text.
    const std::pair<std::string, std::string> cases[] = {
        {"Robert'); DROP TABLE reservations;--", "wg/it's \"here\"; DELETE FROM reservations.kpt"},
        {"x' OR '1'='1", "wg/%_*?[a].kpt"},
        {"\"; --", "wg/a' OR 'b.kpt"},
    };
    for (const auto &[user, relative] : cases) {
        std::string tricky = Document(relative, "Version=3\n");
        server->SetReservationUser(user);
        server->OpenDocument(tricky)->SetReservationFlag(true);
        auto document = server->OpenDocument(tricky);
        EXPECT_EQ(document->ReservedByName(), user);
        EXPECT_TRUE(document->ReservationHeld());
        EXPECT_EQ(document->FullPath(), tricky);
    }
    std::vector<cad::Reservation> rows = StoreRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Open()->ReservedByName(), "anna");
    for (const auto &[user, relative] : cases)
        EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                               [&](const cad::Reservation &r) {
                                   return r.Path == Data(relative) && r.User == user;
                               }),
                  rows.end());
}

TEST_F(ReservationTest, TheDefaultStoreIsMadeOnFirstUseAlsoOverOneLeftEmpty) {
    std::string store = Home() + "/server/reservations.sqlite";
    // A missing file and one of zero length must both end as a working store. This holds for the
    // default store only; a named one is never made.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"missing", [&] { std::filesystem::remove(store); }},
        {"left empty by a killed run", [&] { WriteTestFile(store, ""); }},
    };
    for (const auto &[name, make] : cases) {
        SCOPED_TRACE(name);
        // Runs before the fresh server is built, so that server meets the store in this state from
        // the start.
        make();
        cad::StandInServer fresh(Home());
        fresh.SetReservationUser("anna");
        // Even a mere question makes the store usable and finds nothing reserved.
        EXPECT_FALSE(fresh.OpenDocument(path)->IsReserved());
        fresh.OpenDocument(path)->SetReservationFlag(true);
        EXPECT_EQ(cad::ServerState(Home()).Store().List().size(), 1u);
        fresh.OpenDocument(path)->SetReservationFlag(false);
    }
}

struct StoreCase {
    // Serves as the trace text and also as the store's file name.
    const char *Name;
    std::function<void(const std::string &)> Make; // makes the named store's file, or not
};

TEST_F(ReservationTest, ANamedStoreThatIsMissingOrDamagedIsAnErrorNamingItNeverReplaced) {
    const StoreCase cases[] = {
        {"missing", [](const std::string &) {}},
        {"empty file", [](const std::string &p) { WriteTestFile(p, ""); }},
        {"not a database",
         [](const std::string &p) { WriteTestFile(p, std::string(4096, 'x') + "not sqlite"); }},
        {"damaged header",
         [](const std::string &p) {
             { cad::ReservationStore made(p, cad::ReservationStore::Mode::CreateIfMissing); }
             std::string bytes = ReadTestFile(p);
             // An SQLite file starts with a 16-byte signature. Sixteen other bytes take its place,
             // so the length and the rest of the file stay as they were.
             bytes.replace(0, 16, "garbage garbage!");
             WriteTestFile(p, bytes);
         }},
        {"a database of something else",
         [](const std::string &p) {
             // A sound SQLite database without the reservations table: being able to open the file
             // is not enough to accept it as a store.
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(
                 sqlite3_exec(db, "CREATE TABLE parts (name TEXT)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const StoreCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string store = Data(std::string("share/") + c.Name + ".sqlite");
        std::filesystem::create_directories(Data("share"));
        c.Make(store);
        // Taken after Make, because for the missing case the file has to be still missing at the
        // end.
        bool existed = std::filesystem::exists(store);
        std::string bytes = existed ? ReadTestFile(store) : "";
        // The setting is written before the server is built, and it turns the store from the
        // default into a named one.
        cad::ServerState(Home()).Settings().Set("Store", store);

        cad::StandInServer named(Home());
        named.SetReservationUser("anna");
        // Opening a document doesn't fail over a bad store; the error comes with the first
        // reservation call.
        auto document = named.OpenDocument(path);
        // A read and a write are both tried, since either could be tempted to create or repair the
        // file.
        for (const auto &use : std::vector<std::function<void()>>{
                 [&] { document->IsReserved(); }, [&] { document->SetReservationFlag(true); }}) {
            platform::Failure failure = FailureOf(use);
            EXPECT_EQ(failure.Number(), cad::ErrStore);
            EXPECT_NE(failure.Text().find(store), std::string::npos) << failure.Text();
        }
        EXPECT_EQ(std::filesystem::exists(store), existed);
        if (existed) {
            // The bytes must be unchanged, so that whatever was in the damaged file can still be
            // rescued.
            EXPECT_EQ(ReadTestFile(store), bytes);
        }
    }
}

// A write-ahead log needs shared memory, which a workgroup share does not give.
TEST_F(ReservationTest, AStoreInWriteAheadModeIsTurnedToARollbackJournal) {
    std::string store = Data("share/wal.sqlite");
    std::filesystem::create_directories(Data("share"));
    { cad::ReservationStore made(store, cad::ReservationStore::Mode::CreateIfMissing); }
    auto journalMode = [&](const char *sql) {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        std::string mode = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return mode;
    };
    // SQLite records this mode in the database file, so it outlasts the connection. If the switch
    // failed, the rest would prove nothing, hence the ASSERT.
    ASSERT_EQ(journalMode("PRAGMA journal_mode=WAL"), "wal");
    cad::ServerState(Home()).Settings().Set("Store", store);

    cad::StandInServer named(Home());
    named.SetReservationUser("anna");
    named.OpenDocument(path)->SetReservationFlag(true);
    EXPECT_EQ(journalMode("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(named.OpenDocument(path)->ReservedByName(), "anna");
}

TEST_F(ReservationTest, ANamedStoreThatAppearsLaterIsUsedThen) {
    std::string store = Data("share/late.sqlite");
    std::filesystem::create_directories(Data("share"));
    cad::ServerState(Home()).Settings().Set("Store", store);
    cad::StandInServer named(Home());
    auto document = named.OpenDocument(path);
    // The named store does not exist yet, and asking must not create it.
    EXPECT_EQ(FailureOf([&] { document->IsReserved(); }).Number(), cad::ErrStore);
    { cad::ReservationStore made(store, cad::ReservationStore::Mode::CreateIfMissing); }
    // The same document object works once the store is there: the earlier failure is not
    // remembered, and neither server nor document has to be opened again.
    EXPECT_FALSE(document->IsReserved());
}

} // namespace
