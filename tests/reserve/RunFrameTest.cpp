#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ReserveFixture.h"
#include "cad/ServerState.h"
#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "platform/FileLock.h"
#include "platform/RecoveryJournal.h"
#include "reserve/Pennaroc.h"
#include "reserve/RunLocks.h"
#include "shell/DateText.h"

namespace {

using platform::Pointer;

// Runs a step when a row first changes, that is in the middle of the run.
class DuringRun : public platform::controls::ListViewObserver {
  public:
    explicit DuringRun(std::function<void()> step) : step_(std::move(step)) {}
    void OnRowChanged(int) override {
        if (step_)
            std::exchange(step_, nullptr)();
    }

  private:
    std::function<void()> step_;
};

class RunFrameTest : public ReserveFixture {
  protected:
    std::vector<std::string> JournalledFiles() {
        platform::RecoveryJournal journal(*app.FileSystem, platform.home);
        return journal.Exists() ? journal.Read().TemporaryFiles : std::vector<std::string>{};
    }
    // A project at folder/name including the project at included.
    std::string IncludingProject(const std::string &path, const std::string &kind,
                                 const std::string &included) {
        WriteTestFile(path, "<?xml version=\"1.0\"?>\n<Project>\n  <ProjectType>" + kind +
                                "</ProjectType>\n  <IncludedProject>" + included +
                                "</IncludedProject>\n</Project>\n");
        platform.Server().Settings().AddProject(path);
        return path;
    }
};

TEST_F(RunFrameTest, NoRowSelectedStillRunsTheFrame) {
    const std::string a = Document("a.kpt");
    Fill({a});
    app.Server->SetReservationUser("left over");

    CheckOutFiles(app, list);

    EXPECT_EQ(platform.pointer->Changes,
              (std::vector<Pointer>{Pointer::Hourglass, Pointer::Hourglass, Pointer::Default}));
    EXPECT_EQ(app.Server->ReservationUser(), "me");
    EXPECT_EQ(ActiveProject(), project);
    EXPECT_FALSE(Holder(a));
    EXPECT_EQ(RowState(1), "available|available|available|-");
    EXPECT_TRUE(TemporaryFiles().empty());
    // No start-up wrote a journal here, so the run leaves none.
    EXPECT_FALSE(platform::RecoveryJournal(*app.FileSystem, platform.home).Exists());
    EXPECT_TRUE(platform.dialogs->Shown.empty());
}

TEST_F(RunFrameTest, NoCollectionDoesNothing) {
    app.Files.reset();
    app.Server->SetReservationUser("left over");

    CheckInFiles(app, list);

    EXPECT_TRUE(platform.pointer->Changes.empty());
    EXPECT_EQ(app.Server->ReservationUser(), "left over");
}

// The rows are reserved under the temporary shared copies, listed in the journal while they
// exist: a Single User project including one in another folder can still reserve.
TEST_F(RunFrameTest, RowsAreReservedUnderTheJournalledTemporaryProject) {
    const std::string included =
        platform.XmlProject(platform.temp / "library/Library.kpj", "Single User");
    project = app.CurrentProjectPath =
        IncludingProject(platform.projects + "/Solo.kpj", "Single User", included);
    app.Server->ProjectManager()->SetActiveProjectPath(project);
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    std::vector<std::string> during, journalled;
    DuringRun observer([&] {
        during = TemporaryFiles();
        journalled = JournalledFiles();
    });
    list.AddObserver(&observer);
    platform::RecoveryJournal journal(*app.FileSystem, platform.home);
    journal.WriteStart({false, "key", 0, project, "me"});

    CheckOutFiles(app, list);

    list.RemoveObserver(&observer);
    const std::vector<std::string> expected = {platform.projects + "/Temp$$$00.kpj",
                                               platform.temp / "library/Temp$$$01.kpj"};
    std::sort(during.begin(), during.end());
    EXPECT_EQ(during, (std::vector<std::string>{platform.temp / "library/Temp$$$01.kpj",
                                                platform.projects + "/Temp$$$00.kpj"}));
    EXPECT_EQ(journalled, expected);
    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(Holder(a)->User, "me");
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_TRUE(JournalledFiles().empty());
    ASSERT_TRUE(journal.Read().Start);
    EXPECT_EQ(journal.Read().Start->StartReservationUser, "me");
    EXPECT_EQ(ActiveProject(), project);
}

// A restoring step that fails does not stop the others: the chosen project vanishes during
// the run, so it cannot be made active again, yet the copies go and the user is reset.
TEST_F(RunFrameTest, RestoringStepsRunPastAFailedStep) {
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    app.CurrentReservationUser = "alice";
    DuringRun observer([&] { std::filesystem::remove(project); });
    list.AddObserver(&observer);

    CheckOutFiles(app, list);

    list.RemoveObserver(&observer);
    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(Holder(a)->User, "alice");
    EXPECT_EQ(ActiveProject(), platform.projects + "/Temp$$$00.kpj");
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(app.Server->ReservationUser(), "me");
    EXPECT_EQ(platform.pointer->Changes.back(), Pointer::Default);
    EXPECT_FALSE(app.Err.Pending());
    EXPECT_TRUE(platform.dialogs->Shown.empty());
}

// Rows go in ascending order up to the count read before the first: of two rows of one
// document the first reserves it and the second finds it reserved and shows its holder; a
// row added during the run is not handled.
TEST_F(RunFrameTest, RowsGoInAscendingOrderUpToTheCountReadFirst) {
    const std::string a = Document("a.kpt"), b = Document("b.kpt");
    Fill({a, a});
    Select({1, 2});
    DuringRun observer([&] {
        ReadDocumentStatus(app, *app.Server->OpenDocument(b));
        platform::controls::ListItem row = RowOfRecord(*app.Files->Item(3), 3);
        row.Selected = true;
        list.AddRows({row});
    });
    list.AddObserver(&observer);

    CheckOutFiles(app, list);

    list.RemoveObserver(&observer);
    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(RowState(1), "me|" + DateText(Holder(a)->Since) + "|3|x");
    EXPECT_EQ(RowState(2), RowState(1));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_FALSE(Holder(b));
    EXPECT_EQ(RowState(3), "available|available|available|-");
}

// When the temporary shared project is not what the server has active, no row is touched,
// the server is given back its project and user, and the user is told once.
TEST_F(RunFrameTest, NoSharedProjectActiveTouchesNoRow) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::vector<std::string> boxStarts;
    };
    const Case cases[] = {
        {"no project chosen",
         [&] { app.CurrentProjectPath.clear(); },
         {"The temporary reservation project could not be made"}},
        {"folder without write rights",
         [&] {
             const std::string locked = platform.temp / "locked";
             app.CurrentProjectPath = platform.XmlProject(locked + "/Solo.kpj", "Single User");
             std::filesystem::permissions(locked,
                                          std::filesystem::perms::owner_write |
                                              std::filesystem::perms::group_write |
                                              std::filesystem::perms::others_write,
                                          std::filesystem::perm_options::remove);
         },
         {"Modul: <Process>", "The temporary reservation project could not be made"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform.dialogs->Shown.clear();
        app.Files->Clear();
        list.Clear();
        const std::string a = Document("n" + std::to_string(++n) + ".kpt");
        Fill({a});
        Select({1});
        c.arrange();
        for (std::size_t i = 0; i < c.boxStarts.size(); ++i)
            platform.dialogs->QueueAnswer(platform::Answer::OK);
        app.Server->SetReservationUser("left over");

        CheckOutFiles(app, list);

        ASSERT_EQ(platform.dialogs->Shown.size(), c.boxStarts.size());
        for (std::size_t i = 0; i < c.boxStarts.size(); ++i)
            EXPECT_TRUE(platform.dialogs->Shown[i].Text.starts_with(c.boxStarts[i]))
                << platform.dialogs->Shown[i].Text;
        EXPECT_FALSE(Holder(a));
        EXPECT_EQ(RowState(1), "available|available|available|-");
        EXPECT_EQ(app.Server->ReservationUser(), "me");
        EXPECT_TRUE(TemporaryFiles().empty());
    }
}

// Another run holds a folder that this run would write a temporary file into: after the
// wait this run gives up, says so, and changes nothing.
TEST_F(RunFrameTest, BusyFolderRefusesTheRunAndChangesNothing) {
    const std::string included =
        platform.XmlProject(platform.temp / "library/Library.kpj", "Shared");
    project = app.CurrentProjectPath =
        IncludingProject(platform.projects + "/Design.kpj", "Semi-Isolated", included);
    for (const std::string &folder : {platform.projects, platform.temp / "library"}) {
        SCOPED_TRACE(folder);
        platform.dialogs->Shown.clear();
        platform.pointer->Changes.clear();
        app.Files->Clear();
        list.Clear();
        const std::string a = Document("a.kpt");
        Fill({a});
        Select({1});
        app.ReservationLockTimeoutSeconds = 0;
        app.Server->SetReservationUser("left over");
        platform.dialogs->QueueAnswer(platform::Answer::OK);
        {
            const auto other = platform::FileLock::Acquire(folder + "/" + RunLocks::LockFileName,
                                                           std::chrono::milliseconds(0));
            ASSERT_TRUE(other);

            CheckOutFiles(app, list);
        }

        ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
        EXPECT_EQ(platform.dialogs->Shown[0].Text,
                  "Another reservation run is using the temporary project files in:\r" + folder +
                      "\r\rNothing was checked out or in. Please try again later.");
        EXPECT_EQ(platform.pointer->Changes,
                  (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
        EXPECT_FALSE(Holder(a));
        EXPECT_EQ(app.Server->ReservationUser(), "left over");
        EXPECT_TRUE(TemporaryFiles().empty());

        // Once the other run is over the folder is free again.
        CheckOutFiles(app, list);
        EXPECT_TRUE(Holder(a));
        cad::ServerState(platform.home).Store().ForceRelease(std::filesystem::canonical(a));
    }
}

TEST_F(RunFrameTest, RunWaitsForTheOtherRunToEnd) {
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    app.ReservationLockTimeoutSeconds = 60;
    auto other = platform::FileLock::Acquire(platform.projects + "/" + RunLocks::LockFileName,
                                             std::chrono::milliseconds(0));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.reset();
    });

    CheckOutFiles(app, list);
    release.join();

    EXPECT_TRUE(platform.dialogs->Shown.empty());
    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(Holder(a)->User, "me");
}

} // namespace
