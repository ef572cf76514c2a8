// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "ReservationFormFixture.h"

namespace {

// Removes a file when a row first changes, that is in the middle of a run.
class RemoveDuringRun : public controls::ListViewObserver {
  public:
    explicit RemoveDuringRun(std::string path) : path_(std::move(path)) {}
    void OnRowChanged(int) override {
        if (!path_.empty())
            std::filesystem::remove(std::exchange(path_, ""));
    }

  private:
    std::string path_;
};

class ReservationCommandsTest : public ReservationFormFixture {};

TEST_F(ReservationCommandsTest, CheckOutUserFromTheInputBox) {
    struct Case {
        const char *entered; // "" is Cancel as well as an empty entry
        const char *user;
        bool refused;
    };
    const Case cases[] = {
        {"alice", "alice", false},           {"AVAILABLE", "me", true},
        {"Available", "me", true},           {"available", "me", true},
        {" available", " available", false}, {"", "me", false},
        {"Bob Smith ", "Bob Smith ", false},
    };
    Start();
    form->Form.Left = 1000;
    form->Form.Top = 500;
    form->Form.ScaleWidth = 4002;  // a quarter is 1000.5: 1000
    form->Form.ScaleHeight = 4006; // a quarter is 1001.5: 1002
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        platform.dialogs->Shown.clear();
        session.CurrentReservationUser = "earlier choice";
        platform.dialogs->QueueInput(c.entered);
        if (c.refused)
            platform.dialogs->QueueAnswer(platform::Answer::OK);

        form->mnuReserveForUser_Click();

        ASSERT_EQ(platform.dialogs->Shown.size(), c.refused ? 2u : 1u);
        const ShownBox &input = platform.dialogs->Shown[0];
        EXPECT_EQ(input.Kind, "input");
        EXPECT_EQ(input.Text, "Check Out files for User:");
        EXPECT_EQ(input.Title, "Corvane Pennaroc");
        EXPECT_EQ(input.Proposal, "me");
        EXPECT_EQ(input.X, 2000);
        EXPECT_EQ(input.Y, 1502);
        if (c.refused) {
            const ShownBox &refusal = platform.dialogs->Shown[1];
            EXPECT_EQ(refusal.Text,
                      "The user name 'available' is a internal name and can not be used.");
            EXPECT_EQ(refusal.Title, "Corvane Pennaroc");
            EXPECT_EQ(refusal.Buttons, platform::Buttons::OK);
            EXPECT_EQ(refusal.Icon, platform::Icon::Information);
        }
        EXPECT_EQ(session.CurrentReservationUser, c.user);
        EXPECT_EQ(form->StatusBar1.Panels(1).Text, std::string("User name: ") + c.user);
        EXPECT_EQ(session.Server->ReservationUser(), "me");
    }
}

// A check-out for the chosen user reserves in that name; the next choice proposes the
// server's user again, not the earlier choice.
TEST_F(ReservationCommandsTest, CheckOutForAChosenUser) {
    Start();
    const std::string a = Document("a.kpt");
    FillSelected({a});
    platform.dialogs->QueueInput("alice");
    form->mnuReserveForUser_Click();

    form->mnuReserveSelectedFiles_Click();

    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(Holder(a)->User, "alice");
    EXPECT_EQ(form->ListViewFiles.ListItems(1).Text, "alice");
    EXPECT_TRUE(form->ListViewFiles.ListItems(1).Checked);
    EXPECT_EQ(session.Server->ReservationUser(), "me");
    EXPECT_EQ(session.CurrentReservationUser, "alice");
    platform.dialogs->QueueInput("");
    form->mnuReserveForUser_Click();
    EXPECT_EQ(platform.dialogs->Shown.back().Proposal, "me");
}

// The proposal is the name the server reserves in now, which may differ from the user found
// at start-up; Cancel still goes back to the start-up user.
TEST_F(ReservationCommandsTest, InputBoxProposesTheServersReservationUser) {
    Start();
    session.Server->SetReservationUser("ops");
    platform.dialogs->QueueInput("");

    form->mnuReserveForUser_Click();

    ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
    EXPECT_EQ(platform.dialogs->Shown[0].Proposal, "ops");
    EXPECT_EQ(session.CurrentReservationUser, "me");
    EXPECT_EQ(session.Server->ReservationUser(), "ops");
}

// The pop-up items do what their menu counterparts do; after each the chosen project is
// active again, and neither the saved state nor the status bar changes.
TEST_F(ReservationCommandsTest, MenuAndPopupItemsRunTheSameCommand) {
    struct Case {
        const char *name;
        void (frmMain::*checkOut)();
        void (frmMain::*checkIn)();
    };
    const Case cases[] = {
        {"menu", &frmMain::mnuReserveSelectedFiles_Click,
         &frmMain::mnuUnreserveSelectedFiles_Click},
        {"pop-up", &frmMain::pupmnuReserve_Click, &frmMain::pupmnuUnreserve_Click},
    };
    Start();
    const std::string a = Document("a.kpt");
    FillSelected({a});
    const std::string status = form->StatusBar1.Panels(1).Text;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->DisplaySaved = true;
        (form.get()->*c.checkOut)();
        // A list whose rows changed was never saved.
        EXPECT_FALSE(form->DisplaySaved);
        ASSERT_TRUE(Holder(a));
        EXPECT_EQ(Holder(a)->User, "me");
        EXPECT_EQ(form->ListViewFiles.ListItems(1).Text, "me");
        EXPECT_EQ(platform.ServerSetting("ActiveProject"), session.CurrentProjectPath);

        (form.get()->*c.checkIn)();
        EXPECT_FALSE(Holder(a));
        EXPECT_EQ(form->ListViewFiles.ListItems(1).Text, "available");
        EXPECT_FALSE(form->ListViewFiles.ListItems(1).Checked);
        EXPECT_EQ(platform.ServerSetting("ActiveProject"), session.CurrentProjectPath);
        EXPECT_EQ(session.Server->ReservationUser(), "me");
    }
    EXPECT_EQ(form->StatusBar1.Panels(1).Text, status);
    EXPECT_TRUE(platform.dialogs->Shown.empty());
}

TEST_F(ReservationCommandsTest, EmptyListStillMakesTheChosenProjectActive) {
    Start();
    session.Server->ProjectManager()->SetActiveProjectPath(platform.DefaultProject());

    form->mnuReserveSelectedFiles_Click();

    EXPECT_EQ(platform.ServerSetting("ActiveProject"), project);
    EXPECT_TRUE(platform.dialogs->Shown.empty());
}

// The chosen project vanished during the run, so it cannot be made active again: the
// window says so with the server's failure instead of passing over it.
TEST_F(ReservationCommandsTest, FailureToMakeTheChosenProjectActiveAgainIsShown) {
    Start();
    const std::string a = Document("a.kpt");
    FillSelected({a});
    RemoveDuringRun observer(project);
    form->ListViewFiles.AddObserver(&observer);
    platform.dialogs->QueueAnswer(platform::Answer::OK);

    form->mnuReserveSelectedFiles_Click();

    form->ListViewFiles.RemoveObserver(&observer);
    ASSERT_TRUE(Holder(a));
    ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs->Shown[0].Text.starts_with("Error 53\r"))
        << platform.dialogs->Shown[0].Text;
    EXPECT_EQ(platform.dialogs->Shown[0].Icon, platform::Icon::Critical);
    EXPECT_EQ(session.Server->ReservationUser(), "me");
}

// Rows held by others are skipped and named, most frequent holder first; "Yes" writes every
// row's result to the log folder and names the file. A run that changed no row leaves the
// list saved.
TEST_F(ReservationCommandsTest, SummaryNamesTheSkippedHoldersAndWritesTheDetails) {
    Start();
    const std::string a = Document("a.kpt"), b = Document("b.kpt"), c = Document("c.kpt"),
                      d = Document("d.kpt");
    cad::ServerState server(platform.home);
    for (const auto &[path, user] : {std::pair{b, "carol"}, {c, "bob"}, {d, "bob"}})
        ASSERT_FALSE(server.Store().Reserve(
            {std::filesystem::canonical(path).string(), user, {2024, 3, 5, 14, 30, 0}, 7}));
    FillSelected({a, b, c, d});
    platform.dialogs->QueueAnswer(platform::Answer::Yes);
    platform.dialogs->QueueAnswer(platform::Answer::OK);

    form->mnuReserveSelectedFiles_Click();

    ASSERT_EQ(platform.dialogs->Shown.size(), 2u);
    EXPECT_EQ(platform.dialogs->Shown[0].Text,
              "1 document checked out of 4 selected.\r3 documents skipped, already checked "
              "out: bob (2), carol (1)\r\rWrite the result of every document to a file in "
              "the log folder?");
    const std::string &written = platform.dialogs->Shown[1].Text;
    const std::string lead = "The result of every document was written to:\r";
    ASSERT_TRUE(written.starts_with(lead)) << written;
    const std::string path = written.substr(lead.size());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), session.LogFolder);
    const std::string details = ReadTestFile(path);
    EXPECT_NE(details.find(a + "\tchecked out\tme\r\n"), std::string::npos) << details;
    EXPECT_NE(details.find(c + "\tskipped\theld by bob\r\n"), std::string::npos) << details;
    EXPECT_FALSE(form->DisplaySaved);

    // A second run a moment later (most often within the same second) keeps the first file.
    platform.dialogs->Shown.clear();
    form->DisplaySaved = true;
    platform.dialogs->QueueAnswer(platform::Answer::Yes);
    platform.dialogs->QueueAnswer(platform::Answer::OK);
    form->mnuReserveSelectedFiles_Click();
    ASSERT_EQ(platform.dialogs->Shown.size(), 2u);
    EXPECT_TRUE(platform.dialogs->Shown[0].Text.starts_with(
        "0 documents checked out of 4 selected.\r4 documents skipped, already checked out: "
        "bob (2), carol (1), me (1)"))
        << platform.dialogs->Shown[0].Text;
    EXPECT_TRUE(form->DisplaySaved);
    const std::string second = platform.dialogs->Shown[1].Text.substr(lead.size());
    EXPECT_NE(second, path);
    EXPECT_EQ(ReadTestFile(path), details);
    EXPECT_NE(ReadTestFile(second).find(a + "\tskipped\theld by me\r\n"), std::string::npos);
}

} // namespace
