// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "ReserveFixture.h"
#include "documents/clsFiles.h"
#include "reserve/ReservationRun.h"
#include "shell/DateText.h"
#include "standin/ServerState.h"

namespace {

class CheckInTest : public ReserveFixture {};

const cad::DateTime Since{2024, 3, 5, 14, 30, 0};

TEST_F(CheckInTest, ReleasesInTheHoldersNameAndShowsAvailable) {
    const std::string a = Document("a.kpt"), b = Document("b.kpt"), c = Document("c.kpt");
    HoldAs(a, "bob", Since, 7);
    HoldAs(b, "carol", Since, 8);
    HoldAs(c, "dave", Since, 9);
    Fill({a, b, c});
    Select({1, 3});

    CheckInFiles(ports, session, list);

    EXPECT_FALSE(Holder(a));
    EXPECT_FALSE(Holder(c));
    EXPECT_EQ(Holder(b)->User, "carol");
    EXPECT_EQ(RowState(1), "available|available|available|-");
    EXPECT_EQ(RecordState(1), "available|available|available");
    EXPECT_EQ(RowState(2), "carol|" + DateText(Since) + "|8|x");
    EXPECT_EQ(RowState(3), "available|available|available|-");
    EXPECT_EQ(session.Server->ReservationUser(), "me");
    EXPECT_EQ(ActiveProject(), project);
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The release call by major release: DropReservation for 6 to 10, the flag for 11 and 12,
// none otherwise. A Fail= line makes the one call it names fail, so the call made shows in
// whether the document was released; a document still held is shown with its holder.
TEST_F(CheckInTest, ReleaseCallFollowsTheMajorRelease) {
    struct Case {
        const char *major;
        const char *fail;
        bool released;
    };
    const Case cases[] = {
        {"6", "DropReservation", false},
        {"10", "DropReservation", false},
        {"6", "ReservationFlag", true},
        {"10", "ReservationFlag", true},
        {"11", "DropReservation", true},
        {"12", "DropReservation", true},
        {"11", "ReservationFlag", false},
        {"12", "ReservationFlag", false},
        {"5", "None", false},
        {"13", "None", false},
        {"x", "None", false}, // an unreadable release number
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.major) + " " + c.fail);
        platform.SetServerSetting("ReleaseMajor", c.major);
        session.Files->Clear();
        list.Clear();
        const std::string name = "d" + std::to_string(++n) + ".kpt";
        const std::string a = Document(name);
        HoldAs(a, "bob", Since, 7);
        Fill({a});
        Document(name, std::string("Fail=") + c.fail + "\n");
        Select({1});

        CheckInFiles(ports, session, list);

        EXPECT_EQ(!Holder(a), c.released);
        EXPECT_EQ(RowState(1), c.released ? "available|available|available|-"
                                          : "bob|" + DateText(Since) + "|7|x");
    }
}

TEST_F(CheckInTest, AvailableRowStaysAvailableWithTheBoxCleared) {
    const std::string a = Document("a.kpt");
    Fill({a});
    list.SetChecked(1, true);
    Select({1});

    CheckInFiles(ports, session, list);

    EXPECT_FALSE(Holder(a));
    EXPECT_EQ(RowState(1), "available|available|available|-");
}

// Someone else took the document after the list was filled: the release in the name the row
// shows fails, and the row shows who holds it now instead of "available".
TEST_F(CheckInTest, DocumentTakenMeanwhileShowsItsNewHolder) {
    const std::string a = Document("a.kpt");
    HoldAs(a, "alice", Since, 7);
    Fill({a});
    cad::ServerState(platform.home).Store().ForceRelease(std::filesystem::canonical(a).string());
    HoldAs(a, "bob", {2024, 4, 1, 9, 0, 0}, 11);
    list.SetChecked(1, false);
    Select({1});

    CheckInFiles(ports, session, list);

    EXPECT_EQ(Holder(a)->User, "bob");
    EXPECT_EQ(RowState(1), "bob|" + DateText({2024, 4, 1, 9, 0, 0}) + "|11|x");
    EXPECT_EQ(RecordState(1), "bob|" + DateText({2024, 4, 1, 9, 0, 0}) + "|11");
}

// A failed IsReserved after the release is taken as released.
TEST_F(CheckInTest, FailedReadAfterTheReleaseShowsAvailable) {
    const std::string a = Document("a.kpt");
    HoldAs(a, "bob", Since, 7);
    Fill({a});
    Document("a.kpt", "Fail=IsReserved\nFail=ReservationFlag\n");
    Select({1});

    CheckInFiles(ports, session, list);

    EXPECT_EQ(Holder(a)->User, "bob");
    EXPECT_EQ(RowState(1), "available|available|available|-");
}

TEST_F(CheckInTest, RowWithoutItsDocumentIsLeftUnchanged) {
    const std::string a = Document("a.kpt"), b = Document("b.kpt");
    HoldAs(a, "bob", Since, 7);
    HoldAs(b, "bob", Since, 7);
    Fill({a, b});
    std::filesystem::remove(a);
    Select({1, 2});

    CheckInFiles(ports, session, list);

    EXPECT_EQ(RowState(1), "bob|" + DateText(Since) + "|7|x");
    EXPECT_FALSE(Holder(b));
    EXPECT_EQ(RowState(2), "available|available|available|-");
}

} // namespace
