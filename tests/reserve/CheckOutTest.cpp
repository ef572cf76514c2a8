// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "ReserveFixture.h"
#include "documents/clsFiles.h"
#include "platform/PlatformHome.h"
#include "reserve/ReservationRun.h"
#include "shell/DateText.h"

namespace {

class CheckOutTest : public ReserveFixture {};

std::string Held(const std::string &user, const cad::DateTime &since, int version) {
    return user + "|" + DateText(since) + "|" + std::to_string(version);
}

TEST_F(CheckOutTest, ReservesTheSelectedRowsInTheChosenNameAndResetsTheServerUser) {
    const std::string a = Document("a.kpt"), b = Document("b.kpt", "Version=-4\n"),
                      c = Document("c.kpt");
    Fill({a, b, c});
    Select({1, 3});
    session.CurrentReservationUser = "alice";

    CheckOutFiles(ports, session, list);

    ASSERT_TRUE(Holder(a) && Holder(c));
    EXPECT_EQ(Holder(a)->User, "alice");
    EXPECT_EQ(Holder(c)->User, "alice");
    EXPECT_FALSE(Holder(b));
    EXPECT_EQ(RowState(1), Held("alice", Holder(a)->Since, 3) + "|x");
    EXPECT_EQ(RecordState(1), Held("alice", Holder(a)->Since, 3));
    EXPECT_EQ(RowState(2), "available|available|available|-");
    EXPECT_EQ(RowState(3), Held("alice", Holder(c)->Since, 3) + "|x");
    EXPECT_EQ(session.Server->ReservationUser(), "me");
    EXPECT_EQ(session.CurrentReservationUser, "alice");
    EXPECT_EQ(ActiveProject(), project);
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(CheckOutTest, NegativeVersionIsWrittenWithItsSign) {
    const std::string a = Document("a.kpt", "Version=-4\n");
    Fill({a});
    Select({1});

    CheckOutFiles(ports, session, list);

    EXPECT_EQ(list.ListItems(1).SubItem(2), "-4");
    EXPECT_EQ(session.Files->Item(1)->CheckedOutVersion(), "-4");
}

// A document already held, by anyone, is not reserved again: the row shows what the server
// holds (holder, time, version, box ticked) and the run reports it skipped with its holder.
TEST_F(CheckOutTest, AlreadyReservedRowIsSkippedAndShowsTheServersHolder) {
    for (const std::string holder : {"bob", "me"}) {
        SCOPED_TRACE(holder);
        session.Files->Clear();
        list.Clear();
        const std::string a = Document(holder + ".kpt");
        HoldAs(a, holder, {2023, 1, 2, 0, 0, 0}, 9);
        Fill({a});
        list.SetChecked(1, false);
        list.SetText(1, 1, "edited");
        Select({1});

        const RunResults results = CheckOutFiles(ports, session, list);

        EXPECT_EQ(RowState(1), Held(holder, {2023, 1, 2, 0, 0, 0}, 9) + "|x");
        EXPECT_EQ(RecordState(1), Held(holder, {2023, 1, 2, 0, 0, 0}, 9));
        EXPECT_EQ(Holder(a)->User, holder);
        EXPECT_EQ(Holder(a)->Version, 9);
        ASSERT_EQ(results.Rows.size(), 1u);
        EXPECT_EQ(results.Rows[0].Result, RowResult::Skipped);
        EXPECT_EQ(results.Rows[0].Holder, holder);
        EXPECT_FALSE(results.Changed());
    }
}

// IsReserved fails on a document bob holds: it counts as free, the reserve fails, and the row
// shows the real holder with the box cleared, as ReservationHeld reads false.
TEST_F(CheckOutTest, ReservationHeldFalseShowsTheRealHolderUnchecked) {
    const std::string a = Document("a.kpt");
    Fill({a});
    Document("a.kpt", "Fail=IsReserved\n");
    HoldAs(a, "bob", {2024, 3, 5, 14, 30, 0}, 7);
    list.SetChecked(1, true);
    Select({1});

    CheckOutFiles(ports, session, list);

    EXPECT_EQ(RowState(1), Held("bob", {2024, 3, 5, 14, 30, 0}, 7) + "|-");
    EXPECT_EQ(RecordState(1), Held("bob", {2024, 3, 5, 14, 30, 0}, 7));
    EXPECT_EQ(Holder(a)->User, "bob");
}

TEST_F(CheckOutTest, FailedReservationHeldReadTicksTheBox) {
    const std::string a = Document("a.kpt", "Fail=ReservationHeld\n");
    Fill({a});
    Select({1});

    CheckOutFiles(ports, session, list);

    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(RowState(1), Held("me", Holder(a)->Since, 3) + "|x");
}

// Failed reads leave their own field as it was; the steps after them still run.
TEST_F(CheckOutTest, FailedReservationReadLeavesOnlyItsField) {
    struct Case {
        const char *fail;
        const char *by;
        bool time;
        const char *version;
    };
    const Case cases[] = {
        {"ReservedByName", "available", true, "3"},
        {"ReservedSince", "me", false, "3"},
        {"ReservedAtVersion", "me", true, "available"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        session.Files->Clear();
        list.Clear();
        const std::string a =
            Document(std::string(c.fail) + ".kpt", std::string("Fail=") + c.fail + "\n");
        Fill({a});
        Select({1});

        CheckOutFiles(ports, session, list);

        ASSERT_TRUE(Holder(a));
        const std::string fields = std::string(c.by) + "|" +
                                   (c.time ? DateText(Holder(a)->Since) : "available") + "|" +
                                   c.version;
        EXPECT_EQ(RowState(1), fields + "|x");
        EXPECT_EQ(RecordState(1), fields);
    }
}

// A row without its record, or whose document is gone, is left as it is, and the run goes
// on with the next row.
TEST_F(CheckOutTest, RowWithoutRecordOrDocumentIsLeftUnchanged) {
    const std::string a = Document("a.kpt"), b = Document("b.kpt"), c = Document("c.kpt");
    Fill({a, b, c});
    session.Files->Remove(1);
    std::filesystem::remove(b);
    Select({1, 2, 3});

    CheckOutFiles(ports, session, list);

    EXPECT_FALSE(Holder(a));
    EXPECT_EQ(RowState(1), "available|available|available|-");
    EXPECT_EQ(RowState(2), "available|available|available|-");
    ASSERT_TRUE(Holder(c));
    EXPECT_EQ(RowState(3), Held("me", Holder(c)->Since, 3) + "|x");
}

// Two rows of one file name in two folders: each row reserves its own document.
TEST_F(CheckOutTest, RowActsOnItsOwnFolder) {
    const std::string a = Document("one/same.kpt"), b = Document("two/same.kpt");
    Fill({a, b});
    Select({2});

    CheckOutFiles(ports, session, list);

    EXPECT_FALSE(Holder(a));
    ASSERT_TRUE(Holder(b));
    EXPECT_EQ(RowState(1), "available|available|available|-");
    EXPECT_EQ(list.ListItems(2).Text, "me");
}

// With no reservation user known the run reserves in the login name, never in "available".
TEST_F(CheckOutTest, EmptyCurrentUserReservesInTheLoginName) {
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    session.CurrentReservationUser.clear();

    CheckOutFiles(ports, session, list);

    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(Holder(a)->User, platform::LoginName());
    EXPECT_EQ(list.ListItems(1).Text, platform::LoginName());
}

} // namespace
