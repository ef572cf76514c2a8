// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ReserveFixture.h"
#include "platform/PlatformHome.h"
#include "reserve/AuditTrail.h"
#include "reserve/ReservationRun.h"

namespace {

// Checks what check-out and check-in runs leave in the audit trail, and what the user sees when it
// cannot be written. The tests write documents, fill and select rows, and do their runs. They then
// read the trail back from the session's log folder or look at the dialogs shown. Trail flattens
// each entry to one text, so a whole trail is compared in a single assertion.
class RunAuditTest : public ReserveFixture {
  protected:
    // "action|path|before|after|version|result" of each line of the trail.
    std::vector<std::string> Trail() {
        std::vector<std::string> lines;
        for (const AuditEntry &entry : ReadAuditEntries(session.LogFolder).Entries) {
            // The login depends on the machine, so it is checked here and kept out of the compared
            // text.
            EXPECT_EQ(entry.Login, platform::LoginName());
            lines.push_back(std::string(AuditActionName(entry.Action)) + "|" + entry.Path + "|" +
                            entry.HolderBefore + "|" + entry.HolderAfter + "|" +
                            (entry.Version ? std::to_string(*entry.Version) : "-") + "|" +
                            entry.Result);
        }
        return lines;
    }
};

// One line per selected row, with its result, for the three kinds of run.
TEST_F(RunAuditTest, EverySelectedRowOfARunIsOneLine) {
    const std::string a = Document("a.kpt"), b = Document("b.kpt"), c = Document("c.kpt");
    // Version 7 differs from the 3 in the file, so b's lines show that the reservation's version
    // is logged.
    HoldAs(b, "bob", {2024, 3, 5, 14, 30, 0}, 7);
    Fill({a, b, c});
    Select({1, 2});
    session.StartReservationUser = session.CurrentReservationUser = "me";
    CheckOutFiles(ports, session, list);

    session.CurrentReservationUser = "alice";
    Select({3});
    CheckOutFiles(ports, session, list);

    Select({1, 2, 3});
    // The row for c was filled earlier and stays selected, so the run meets a missing file: its
    // line keeps alice on both sides and ends in "failed".
    std::filesystem::remove(c);
    CheckInFiles(ports, session, list);

    EXPECT_EQ(Trail(),
              (std::vector<std::string>{
                  "check-out|" + a + "||me|3|done",
                  "check-out|" + b + "|bob|bob|7|skipped: held by bob",
                  "check-out for user|" + c + "||alice|3|done",
                  "check-in for holder|" + a + "|me||3|done",
                  "check-in for holder|" + b + "|bob||7|done",
                  "check-in for holder|" + c + "|alice|alice|3|failed: File not found: " + c,
              }));
}

// A trail that cannot be written does not undo the run: the user is told, the store keeps
// the reservations.
TEST_F(RunAuditTest, UnwritableTrailIsToldAndTheRunStands) {
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    platform.SetServerSetting("AuditFolder", platform.temp / "not-mounted");
    // The answer is queued before the run because the box appears during it.
    platform.dialogs->QueueAnswer(platform::Answer::OK);

    CheckOutFiles(ports, session, list);

    ASSERT_TRUE(Holder(a));
    ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs->Shown[0].Text.starts_with(
        "The audit trail could not be written; the documents were checked out all the same."))
        << platform.dialogs->Shown[0].Text;
}

} // namespace
