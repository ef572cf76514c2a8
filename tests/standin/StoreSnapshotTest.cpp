// SPDX-License-Identifier: MIT
// What one server object sees of the changes that another one (another user, another
// process) commits to the same store while it opens documents, folder by folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "ServerFixture.h"
#include "standin/FolderVisit.h"
#include "standin/ReservationStore.h"
#include "standin/ServerState.h"

namespace fs = std::filesystem;

namespace {

class StoreSnapshotTest : public ServerFixture {
  protected:
    StoreSnapshotTest() {
        ActivateProject("Shared");
        for (const char *name : {"a.kpt", "b.kpt", "c.kpt"})
            Document(std::string("wg/") + name);
        server->SetReservationUser("anna");
        cad::ServerState(Home()).Store(); // made on first use
        {
            cad::ServerState state(temp / "home-bernd");
            state.Settings().Set("Store", Home() + "/server/reservations.sqlite");
            state.Settings().Set("ActiveProject", Data("projects/Shared.kpj"));
            state.Settings().Set("ReservationUser", "bernd");
        }
        otherServer = std::make_unique<cad::StandInServer>(temp / "home-bernd");
    }

    std::shared_ptr<cad::ServerDocument> Open(cad::Server &by, const std::string &relative) {
        return by.OpenDocument(Data(relative));
    }
    std::string Holder(cad::Server &by, const std::string &relative) {
        auto document = Open(by, relative);
        return document->IsReserved() ? document->ReservedByName() : "free";
    }

    // Another user's server, on the same store.
    std::unique_ptr<cad::StandInServer> otherServer;
};

TEST_F(StoreSnapshotTest, EachOpenSeesWhatWasCommittedBeforeItAnywhere) {
    EXPECT_EQ(Holder(*server, "wg/a.kpt"), "free"); // the folder's reservations are read
    Open(*otherServer, "wg/b.kpt")->SetReservationFlag(true);
    EXPECT_EQ(Holder(*server, "wg/b.kpt"), "bernd");

    Open(*otherServer, "wg/b.kpt")->SetReservationFlag(false);
    Open(*otherServer, "wg/c.kpt")->SetReservationFlag(true);
    EXPECT_EQ(Holder(*server, "wg/c.kpt"), "bernd");
    EXPECT_EQ(Holder(*server, "wg/b.kpt"), "free");

    // Its own commits, too.
    Open(*server, "wg/a.kpt")->SetReservationFlag(true);
    EXPECT_EQ(Holder(*server, "wg/a.kpt"), "anna");
    EXPECT_TRUE(Open(*server, "wg/a.kpt")->ReservationHeld());
    Open(*server, "wg/a.kpt")->SetReservationFlag(false);
    EXPECT_EQ(Holder(*server, "wg/a.kpt"), "free");

    // A search of the same folder once more reads it once more.
    Open(*otherServer, "wg/a.kpt")->SetReservationFlag(true);
    const std::pair<const char *, const char *> expected[] = {
        {"wg/a.kpt", "bernd"}, {"wg/b.kpt", "free"}, {"wg/c.kpt", "bernd"}};
    for (const auto &[document, holder] : expected)
        EXPECT_EQ(Holder(*server, document), holder) << document;
}

// The reads of one document agree: a release by another user in between cannot make the
// document unreadable.
TEST_F(StoreSnapshotTest, OneDocumentsReadsShowOneState) {
    Open(*otherServer, "wg/a.kpt")->SetReservationFlag(true);
    auto document = Open(*server, "wg/a.kpt");
    ASSERT_TRUE(document->IsReserved());
    Open(*otherServer, "wg/a.kpt")->SetReservationFlag(false);
    EXPECT_EQ(document->ReservedByName(), "bernd");
    EXPECT_EQ(document->ReservedAtVersion(), 1);
    EXPECT_NO_THROW(document->ReservedSince());
    EXPECT_FALSE(document->ReservationHeld());

    // What its own reserving found is its state from then on.
    document->SetReservationFlag(true);
    EXPECT_EQ(document->ReservedByName(), "anna");
    EXPECT_TRUE(document->ReservationHeld());
    Open(*otherServer, "wg/b.kpt")->SetReservationFlag(true);
    auto lost = Open(*server, "wg/b.kpt");
    Open(*otherServer, "wg/b.kpt")->SetReservationFlag(false);
    Open(*otherServer, "wg/b.kpt")->SetReservationFlag(true);
    EXPECT_THROW(lost->SetReservationFlag(false), platform::Failure);
    EXPECT_EQ(lost->ReservedByName(), "bernd");
}

TEST_F(StoreSnapshotTest, FoldersAreResolvedPerVisitAndADocumentLinkOnItsOwn) {
    Document("wg2/a.kpt");
    fs::create_directory_symlink(Data("wg"), Data("link"));
    fs::create_directories(Data("aliases"));
    fs::create_symlink(Data("wg/b.kpt"), Data("aliases/b.kpt"));
    Open(*otherServer, "wg/a.kpt")->SetReservationFlag(true);
    Open(*otherServer, "wg/b.kpt")->SetReservationFlag(true);

    EXPECT_EQ(Holder(*server, "link/a.kpt"), "bernd");
    EXPECT_EQ(Holder(*server, "aliases/b.kpt"), "bernd");
    EXPECT_EQ(Open(*server, "aliases/b.kpt")->FullPath(), Data("aliases/b.kpt"));

    // The link now leads elsewhere: the next look at the folder resolves it again.
    fs::remove(Data("link"));
    fs::create_directory_symlink(Data("wg2"), Data("link"));
    EXPECT_EQ(Holder(*server, "link/a.kpt"), "free");
    Open(*server, "link/a.kpt")->SetReservationFlag(true);
    std::vector<std::string> keys;
    for (const cad::Reservation &r : cad::ServerState(Home()).Store().List())
        keys.push_back(r.Path);
    EXPECT_EQ(keys, (std::vector<std::string>{fs::canonical(Data("wg/a.kpt")),
                                              fs::canonical(Data("wg/b.kpt")),
                                              fs::canonical(Data("wg2/a.kpt"))}));
}

// A visit takes in its own connection's commits without reading the folder again, but only
// when nothing else was committed since it read: another user's commit before or after its
// own is seen. The visit's clock stands still, so only the change counter decides.
TEST_F(StoreSnapshotTest, AVisitFollowsItsOwnCommitsButSeesEveryOther) {
    const std::string storePath = Home() + "/server/reservations.sqlite";
    cad::ReservationStore mine(storePath, cad::ReservationStore::Mode::OpenExisting);
    cad::ReservationStore other(storePath, cad::ReservationStore::Mode::OpenExisting);
    const std::string folder = fs::canonical(Data("wg"));
    const auto at = cad::FolderVisit::Clock::now();
    cad::FolderVisit visit(Data("wg"), at);
    auto held = [&](const std::string &name, const std::string &user) {
        cad::Reservation reservation;
        reservation.Path = folder + "/" + name;
        reservation.User = user;
        reservation.Since = {2026, 3, 4, 5, 6, 7};
        reservation.Version = 3;
        return reservation;
    };
    auto look = [&](const std::string &name) {
        return visit.ReservationOf(mine, folder + "/" + name, at);
    };
    EXPECT_FALSE(look("a.kpt"));

    ASSERT_FALSE(mine.Reserve(held("a.kpt", "anna")));
    ASSERT_TRUE(mine.LastOwnCommit());
    EXPECT_EQ(look("a.kpt"), held("a.kpt", "anna"));
    ASSERT_TRUE(mine.Release(held("a.kpt", "anna").Path, "anna"));
    EXPECT_FALSE(look("a.kpt"));

    // Another's commit, then its own.
    ASSERT_FALSE(other.Reserve(held("b.kpt", "bernd")));
    ASSERT_FALSE(mine.Reserve(held("c.kpt", "anna")));
    EXPECT_EQ(look("b.kpt"), held("b.kpt", "bernd"));
    EXPECT_EQ(look("c.kpt"), held("c.kpt", "anna"));

    // Its own commit, then another's.
    ASSERT_FALSE(mine.Reserve(held("a.kpt", "anna")));
    ASSERT_TRUE(other.Release(held("b.kpt", "bernd").Path, "bernd"));
    EXPECT_FALSE(look("b.kpt"));
    EXPECT_EQ(look("a.kpt"), held("a.kpt", "anna"));

    // A commit that changed nothing is no own change.
    ASSERT_FALSE(other.Reserve(held("b.kpt", "bernd")));
    EXPECT_EQ(mine.Reserve(held("b.kpt", "anna")), held("b.kpt", "bernd"));
    EXPECT_FALSE(mine.LastOwnCommit());
    EXPECT_EQ(look("b.kpt"), held("b.kpt", "bernd"));
}

TEST_F(StoreSnapshotTest, AFolderHoldsOnlyItsOwnDocuments) {
    cad::ReservationStore store(Data("folders.sqlite"),
                                cad::ReservationStore::Mode::CreateIfMissing);
    const char *const paths[] = {
        "/s/wg/a.kpt", "/s/wg/\xc3\xa4 b.kpt", "/s/wg/sub/c.kpt", "/s/wg0/d.kpt", "/s/wg-x/e.kpt",
        "/s/wg.kpt",   "/s/wg\xc3\xa4/f.kpt",  "/s/w/g.kpt",      "/top.kpt",
    };
    for (const char *path : paths) {
        cad::Reservation reservation;
        reservation.Path = path;
        reservation.User = "anna";
        ASSERT_FALSE(store.Reserve(reservation));
    }
    auto folder = [&](const std::string &canonical) {
        std::vector<std::string> found;
        for (const cad::Reservation &r : store.InFolder(canonical))
            found.push_back(r.Path);
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(folder("/s/wg"), (std::vector<std::string>{"/s/wg/a.kpt", "/s/wg/\xc3\xa4 b.kpt"}));
    EXPECT_EQ(folder("/s/wg/sub"), std::vector<std::string>{"/s/wg/sub/c.kpt"});
    EXPECT_EQ(folder("/s"), (std::vector<std::string>{"/s/wg.kpt"}));
    EXPECT_EQ(folder("/"), std::vector<std::string>{"/top.kpt"});
    EXPECT_TRUE(folder("/s/none").empty());
}

} // namespace
