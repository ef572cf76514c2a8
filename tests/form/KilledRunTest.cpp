#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "ReservationFormFixture.h"
#include "platform/RecoveryJournal.h"
#include "support/OtherProcessLock.h"

namespace {

// Tells the parent, then waits to be killed, once the second row's check box is written.
class StopAtSecondRow : public platform::controls::ListViewObserver {
  public:
    explicit StopAtSecondRow(int fd) : fd_(fd) {}
    void OnCheckChanged(int row) override {
        if (row != 2)
            return;
        const char ready = 'r';
        if (::write(fd_, &ready, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }

  private:
    int fd_;
};

class KilledRunTest : public ReservationFormFixture {
  protected:
    // Starts a check-out of five documents in a child and kills it at the second row.
    void KillARunPartWay() {
        std::vector<std::string> documents;
        for (int i = 1; i <= 5; ++i)
            documents.push_back(Document("d" + std::to_string(i) + ".kpt"));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            Start();
            FillSelected(documents);
            app.CurrentReservationUser = "alice";
            StopAtSecondRow stop(ready[1]);
            form->ListViewFiles.AddObserver(&stop);
            form->mnuReserveSelectedFiles_Click();
            ::_exit(1);
        }
        ::close(ready[1]);
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    const std::string temporary = platform.projects + "/Temp$$$00.kpj";
};

// A run killed while it holds the temporary project and another user's name costs nothing:
// the store stays consistent and the next start gives the server back its project and user
// and deletes the temporary file.
TEST_F(KilledRunTest, NextStartRestoresFromTheJournal) {
    KillARunPartWay();

    EXPECT_EQ(platform.ServerSetting("ActiveProject"), temporary);
    EXPECT_EQ(platform.ServerSetting("ReservationUser"), "alice");
    EXPECT_TRUE(std::filesystem::exists(temporary));
    const std::vector<cad::Reservation> held = cad::ServerState(platform.home).Store().List();
    ASSERT_EQ(held.size(), 2u);
    for (const cad::Reservation &reservation : held)
        EXPECT_EQ(reservation.User, "alice");

    platform.dialogs->QueueAnswer(platform::Answer::OK);
    form = std::make_unique<frmMain>(app);
    form->Form_Load();

    ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs->Shown[0].Text.starts_with(
        "Corvane Pennaroc did not end properly the last time it ran."));
    EXPECT_EQ(app.StartReservationUser, "me");
    EXPECT_EQ(app.CurrentProjectPath, project);
    EXPECT_EQ(platform.ServerSetting("ReservationUser"), "me");
    EXPECT_FALSE(std::filesystem::exists(temporary));
    platform::RecoveryJournal journal(*app.FileSystem, platform.home);
    ASSERT_TRUE(journal.Exists());
    EXPECT_TRUE(journal.Read().TemporaryFiles.empty());
    EXPECT_EQ(cad::ServerState(platform.home).Store().List(), held);
}

// The folder's copy belongs to another user's run while that run holds the folder: the
// next start gives its own values back but leaves the copy to that run.
TEST_F(KilledRunTest, NextStartLeavesACopyThatAnotherRunHolds) {
    KillARunPartWay();
    const LockHeldElsewhere otherRun(platform.projects);
    ASSERT_TRUE(otherRun.Held());

    platform.dialogs->QueueAnswer(platform::Answer::OK);
    form = std::make_unique<frmMain>(app);
    form->Form_Load();

    EXPECT_EQ(platform.ServerSetting("ReservationUser"), "me");
    EXPECT_TRUE(std::filesystem::exists(temporary));
}

} // namespace
