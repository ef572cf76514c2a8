// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>

#include "ReserveFixture.h"
#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "platform/posix/LocalFileSystem.h"
#include "reserve/AuditTrail.h"
#include "reserve/ReservationRun.h"
#include "reserve/RunLocks.h"
#include "shell/DateText.h"
#include "shell/FileFunctions.h"
#include "shell/RecoveryJournal.h"
#include "standin/ServerState.h"
#include "support/DuringRun.h"
#include "support/OtherProcessLock.h"

namespace {

using platform::Pointer;

// A server that keeps its active project when told to activate a temporary copy.
class ServerKeepingItsProject : public cad::Server {
  public:
    // Takes shared ownership of the real server. Calls go straight through to it, except that
    // ProjectManager hands out a wrapper.
    explicit ServerKeepingItsProject(std::shared_ptr<cad::Server> inner)
        : inner_(std::move(inner)) {}

    std::shared_ptr<cad::ServerDocument> OpenDocument(const std::string &path) override {
        return inner_->OpenDocument(path);
    }
    cad::ReleaseRecord ReleaseInfo() override { return inner_->ReleaseInfo(); }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override {
        // A new wrapper for each call is enough: it keeps no state but the inner manager, so a
        // path set through one wrapper is read back through the next.
        return std::make_shared<Manager>(inner_->ProjectManager());
    }
    std::string ReservationUser() override { return inner_->ReservationUser(); }
    void SetReservationUser(const std::string &user) override { inner_->SetReservationUser(user); }
    std::int32_t ProjectKind() override { return inner_->ProjectKind(); }
    bool ServerSwitch() override { return inner_->ServerSwitch(); }
    void SetServerSwitch(bool on) override { inner_->SetServerSwitch(on); }

  private:
    class Manager : public cad::ProjectManager {
      public:
        explicit Manager(std::shared_ptr<cad::ProjectManager> inner) : inner_(std::move(inner)) {}
        std::string ActiveProjectPath() override { return inner_->ActiveProjectPath(); }
        void SetActiveProjectPath(const std::string &path) override {
            // Only the first copy's name is dropped, and silently: a caller finds out only by
            // reading ActiveProjectPath back. Other paths pass, so the chosen project can still be
            // made active.
            if (!path.ends_with("/Temp$$$00.kpj"))
                inner_->SetActiveProjectPath(path);
        }
        void ListProjects(std::int32_t &count, std::vector<std::string> &paths) override {
            inner_->ListProjects(count, paths);
        }
        void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                             std::vector<std::string> &folders) override {
            inner_->ListSearchPaths(count, names, folders);
        }
        std::string WorkspacePath() override { return inner_->WorkspacePath(); }

      private:
        std::shared_ptr<cad::ProjectManager> inner_;
    };

    std::shared_ptr<cad::Server> inner_;
};

class RunFrameTest : public ReserveFixture {
  protected:
    // Reads the journal afresh at each call. A missing journal and one that names no files both
    // give an empty list; a test that must tell them apart asks Exists itself.
    std::vector<std::string> JournalledFiles() {
        platform::RecoveryJournal journal(*ports.FileSystem, platform.home);
        return journal.Exists() ? journal.Read().TemporaryFiles : std::vector<std::string>{};
    }
    // A project at folder/name including the project at included.
    std::string IncludingProject(const std::string &path, const std::string &kind,
                                 const std::string &included) {
        WriteTestFile(path, "<?xml version=\"1.0\"?>\n<Project>\n  <ProjectType>" + kind +
                                "</ProjectType>\n  <IncludedProject>" + included +
                                "</IncludedProject>\n</Project>\n");
        // The file alone is not enough here: its path is also added to the server's settings, as a
        // project of the server.
        platform.Server().Settings().AddProject(path);
        return path;
    }
};

TEST_F(RunFrameTest, NoRowSelectedStillRunsTheFrame) {
    const std::string a = Document("a.kpt");
    Fill({a});
    // Neither the start nor the current user, so finding "me" after the run shows that the run set
    // it, even with no row to handle.
    session.Server->SetReservationUser("left over");

    CheckOutFiles(ports, session, list);

    // A run refused because of a busy folder records a single Hourglass before Default, so the
    // second one here belongs to the part that follows the locking.
    EXPECT_EQ(platform.pointer->Changes,
              (std::vector<Pointer>{Pointer::Hourglass, Pointer::Hourglass, Pointer::Default}));
    EXPECT_EQ(session.Server->ReservationUser(), "me");
    EXPECT_EQ(ActiveProject(), project);
    EXPECT_FALSE(Holder(a));
    EXPECT_EQ(RowState(1), "available|available|available|-");
    EXPECT_TRUE(TemporaryFiles().empty());
    // No start-up wrote a journal here, so the run leaves none.
    EXPECT_FALSE(platform::RecoveryJournal(*ports.FileSystem, platform.home).Exists());
    EXPECT_TRUE(platform.dialogs->Shown.empty());
}

// Without a start-up journal the run keeps one of its own, and keeps it until the audit lines
// are written: a kill before them leaves the run's documents to the next start.
TEST_F(RunFrameTest, ARunsOwnJournalOutlastsItsAuditLines) {
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    // Stays empty if the lookup is never called or finds no journal, which differs from a journal
    // that lists no documents.
    std::optional<std::vector<platform::JournalDocument>> atAudit;
    // Copied before the port is replaced: calling ports.AuditFolder from inside the new function
    // would call that function again without end.
    const AuditFolderLookup lookup = ports.AuditFolder;
    // The run asks for the audit folder when it is about to write its lines, so this hook sees the
    // journal as it stands just before them, with the reservation of a already listed.
    ports.AuditFolder = [&, lookup](const std::string &logFolder) {
        platform::RecoveryJournal journal(*ports.FileSystem, platform.home);
        if (journal.Exists())
            atAudit = journal.Read().Documents;
        return lookup(logFolder);
    };

    CheckOutFiles(ports, session, list);

    ASSERT_TRUE(atAudit);
    EXPECT_EQ(*atAudit, (std::vector<platform::JournalDocument>{
                            {platform::JournalAction::CheckedOut, "me", a}}));
    EXPECT_FALSE(platform::RecoveryJournal(*ports.FileSystem, platform.home).Exists());
    EXPECT_EQ(ReadAuditEntries(session.LogFolder).Entries.size(), 1u);
}

TEST_F(RunFrameTest, NoCollectionDoesNothing) {
    // Without a collection the run must return before it touches anything: even the hourglass and
    // the reset of the user to "me" are left out.
    session.Files.reset();
    session.Server->SetReservationUser("left over");

    CheckInFiles(ports, session, list);

    EXPECT_TRUE(platform.pointer->Changes.empty());
    EXPECT_EQ(session.Server->ReservationUser(), "left over");
}

// The rows are reserved under the temporary shared copies, listed in the journal while they
// exist: a Single User project including one in another folder can still reserve.
TEST_F(RunFrameTest, RowsAreReservedUnderTheJournalledTemporaryProject) {
    // The included project lies in another folder, so the run needs two copies: Temp$$$00.kpj
    // beside the chosen project and Temp$$$01.kpj beside the included one.
    const std::string included =
        platform.XmlProject(platform.temp / "library/Library.kpj", "Single User");
    // The fixture's project is changed along with the session's, because the last check compares
    // the server's active project with it.
    project = session.CurrentProjectPath =
        IncludingProject(platform.projects + "/Solo.kpj", "Single User", included);
    session.Server->ProjectManager()->SetActiveProjectPath(project);
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    std::vector<std::string> during, journalled;
    // The copies are gone by the time CheckOutFiles returns, so files and journal are noted from
    // inside the run, when the list reports a change.
    DuringRun observer([&] {
        during = TemporaryFiles();
        journalled = JournalledFiles();
    });
    list.AddObserver(&observer);
    platform::RecoveryJournal journal(*ports.FileSystem, platform.home);
    // Here a journal exists before the run, unlike in the tests above. The run must add its copies
    // to it and take them out again, yet leave the journal and its start entry in place.
    journal.WriteStart({false, "key", 0, project, "me"});

    CheckOutFiles(ports, session, list);

    // The list belongs to the fixture and outlives this local observer, so the observer is taken
    // off before the test body ends.
    list.RemoveObserver(&observer);
    const std::vector<std::string> expected = {platform.projects + "/Temp$$$00.kpj",
                                               platform.temp / "library/Temp$$$01.kpj"};
    // The folder scan has no fixed order and is sorted by full path, which puts the library's copy
    // first. The journal's list is compared unsorted, and so must name 00 before 01.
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
    session.CurrentReservationUser = "alice";
    // Removing a file that is already gone returns false and does not throw, so a second call of
    // the observer would do no harm.
    DuringRun observer([&] { std::filesystem::remove(project); });
    list.AddObserver(&observer);

    CheckOutFiles(ports, session, list);

    list.RemoveObserver(&observer);
    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(Holder(a)->User, "alice");
    // The chosen project could not be activated again, so the server still names the first copy,
    // although the next check shows that its file has been deleted.
    EXPECT_EQ(ActiveProject(), platform.projects + "/Temp$$$00.kpj");
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(session.Server->ReservationUser(), "me");
    EXPECT_EQ(platform.pointer->Changes.back(), Pointer::Default);
    // The failed step must leave no trace: no error is left pending and no box is shown.
    EXPECT_FALSE(session.Err.Pending());
    EXPECT_TRUE(platform.dialogs->Shown.empty());
}

// Rows go in ascending order up to the count read before the first: of two rows of one
// document the first reserves it and the second finds it reserved and shows its holder; a
// row added during the run is not handled.
TEST_F(RunFrameTest, RowsGoInAscendingOrderUpToTheCountReadFirst) {
    const std::string a = Document("a.kpt"), b = Document("b.kpt");
    // The same path twice gives two records and two rows, 1 and 2, for one document.
    Fill({a, a});
    Select({1, 2});
    DuringRun observer([&] {
        ReadDocumentStatus(*ports.FileSystem, *session.Files, *session.Server->OpenDocument(b));
        // Two records exist already, so the new one is number 3, and its row gets the same number.
        // The row is marked selected, so only the count of 2 read at the start can keep the run
        // from handling it.
        controls::ListItem row = RowOfRecord(*session.Files->Item(3), 3);
        row.Selected = true;
        list.AddRows({row});
    });
    list.AddObserver(&observer);

    CheckOutFiles(ports, session, list);

    list.RemoveObserver(&observer);
    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(RowState(1), "me|" + DateText(Holder(a)->Since) + "|3|x");
    // The second row finds the reservation the first has just made, and so shows the same user,
    // time and version 3, with its box checked.
    EXPECT_EQ(RowState(2), RowState(1));
    // Three rows also show that the observer added its row just once.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_FALSE(Holder(b));
    EXPECT_EQ(RowState(3), "available|available|available|-");
}

// The run's file system: notes every temporary file the journal has named, and can be full.
class WatchedFileSystem : public platform::LocalFileSystem {
  public:
    explicit WatchedFileSystem(std::string home) : home_(std::move(home)) {}

    void WriteFile(const std::string &path, const std::string &bytes) override {
        // The base class writes first, so the journal read below already has the new content.
        LocalFileSystem::WriteFile(path, bytes);
        if (path != platform::RecoveryJournal::PathIn(home_))
            return;
        // The journal is only read here; writing it would come back into this method.
        platform::RecoveryJournal journal(*this, home_);
        for (const std::string &file : journal.Read().TemporaryFiles)
            Journalled.insert(file);
    }
    void CopyFile(const std::string &source, const std::string &target, bool overwrite) override {
        // Only copying fails on a full disk. WriteFile still works, so the journal can be written
        // while the project copy cannot be made.
        if (Full)
            platform::Raise(platform::ErrDiskFull, target);
        LocalFileSystem::CopyFile(source, target, overwrite);
    }

    // Gathers names over the whole run. The journal drops them once the copies are gone, so
    // reading it afterwards would not show what it had named.
    std::set<std::string> Journalled;
    bool Full = false;

  private:
    std::string home_;
};

std::string NotBuiltBox(const std::string &failure) {
    return "The temporary reservation project could not be built:\r" + failure +
           "\r\rNo document was checked out or in.";
}

// When the temporary project cannot be built in full the run stops before the first row and
// says why: nothing was reserved under a half-made copy or under the chosen project, a file
// in a copy's place is left as it was, and the journal never named a file the run did not
// make.
TEST_F(RunFrameTest, AnUnbuiltTemporaryProjectStopsTheRunAndTouchesNoRow) {
    // Kept under its own type as well as in the ports, so that the cases can set Full and read
    // Journalled on the very object the run uses.
    auto files = std::make_shared<WatchedFileSystem>(platform.home);
    ports.FileSystem = files;
    const std::string locked = platform.temp / "locked";
    const std::string library = platform.temp / "library";
    const std::string refusal =
        "A project file with a temporary name cannot be the project of a reservation run: ";
    // Both functions are run by the loop below, not when the table is built: arrange changes the
    // session just before the run, and boxes gives the expected texts, one for each box.
    struct Case {
        const char *name;
        std::function<std::vector<std::string>()> arrange; // the files in the copies' way
        std::function<std::vector<std::string>()> boxes;
        // True where the failure comes only at the second copy, so that the first one was made and
        // has to be cleaned up.
        bool firstCopyMade = false;
    };
    const Case cases[] = {
        {"no project chosen",
         [&] {
             session.CurrentProjectPath.clear();
             return std::vector<std::string>{};
         },
         [&] { return std::vector<std::string>{NotBuiltBox("File not found")}; }},
        {"folder without write rights",
         [&] {
             // The project is written before its folder loses the write rights, as it could not be
             // afterwards. The loop gives the rights back after the run. Root is not held back by
             // these rights, so the case needs an ordinary user.
             session.CurrentProjectPath =
                 platform.XmlProject(locked + "/Solo.kpj", "Semi-Isolated");
             ::chmod(locked.c_str(), 0555);
             return std::vector<std::string>{};
         },
         [&] {
             const std::string text = "Permission denied: " + locked + "/Temp$$$00.kpj";
             // Two boxes are expected: one with the error and the hint about access rights, then
             // the one that ends the run.
             return std::vector<std::string>{
                 "Modul: <Process>\rError: " + text +
                     "\r\rHint: \rYou need full access rights to files and directories\r"
                     "from your Corvane project.\r",
                 NotBuiltBox(text)};
         }},
        {"full disk",
         [&] {
             files->Full = true;
             return std::vector<std::string>{};
         },
         [&] {
             return std::vector<std::string>{
                 NotBuiltBox("Disk full: " + platform.projects + "/Temp$$$00.kpj")};
         }},
        {"an earlier copy beside the included project",
         [&] {
             // This rewrites the fixture's own Design.kpj, and the loop does not put the plain one
             // back. A case added after this one must write the project it needs.
             session.CurrentProjectPath =
                 IncludingProject(platform.projects + "/Design.kpj", "Semi-Isolated",
                                  platform.XmlProject(library + "/Library.kpj", "Shared"));
             // Only the place of 01 is taken, so copy 00 succeeds before the run stops. The run
             // must then delete its own 00 and leave this file with its content "earlier".
             WriteTestFile(library + "/Temp$$$01.kpj", "earlier");
             return std::vector<std::string>{library + "/Temp$$$01.kpj"};
         },
         [&] {
             return std::vector<std::string>{NotBuiltBox(
                 "File already exists: " + library +
                 "/Temp$$$01.kpj\rThis file may be left from a run that ended early; delete it "
                 "when no reservation run is using it.")};
         },
         true},
        {"a chosen project with a temporary name",
         [&] {
             // The chosen project itself counts as a file in the way: it has a temporary name, and
             // must survive the run that refuses it.
             session.CurrentProjectPath =
                 platform.XmlProject(platform.projects + "/Temp$$$00.kpj", "Semi-Isolated");
             return std::vector<std::string>{session.CurrentProjectPath};
         },
         [&] {
             return std::vector<std::string>{
                 NotBuiltBox(refusal + platform.projects + "/Temp$$$00.kpj")};
         }},
        {"an included project in the first copy's place",
         [&] {
             // The included project sits exactly where the first copy of Design.kpj would go. The
             // expected text is the refusal of its name, not "File already exists".
             const std::string included =
                 platform.XmlProject(platform.projects + "/Temp$$$00.kpj", "Shared");
             session.CurrentProjectPath =
                 IncludingProject(platform.projects + "/Design.kpj", "Semi-Isolated", included);
             return std::vector<std::string>{included};
         },
         [&] {
             return std::vector<std::string>{
                 NotBuiltBox(refusal + platform.projects + "/Temp$$$00.kpj")};
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Files that an earlier case put in the way would block this case's copies and turn up in
        // the check of what is left.
        for (const std::string &file : TemporaryFiles())
            std::filesystem::remove(file);
        platform.dialogs->Shown.clear();
        session.Files->Clear();
        list.Clear();
        files->Journalled.clear();
        files->Full = false;
        session.CurrentProjectPath = project;
        // Each case gets a document of its own, n1.kpt, n2.kpt and so on, so a reservation made in
        // one case cannot show up in the next.
        const std::string a = Document("n" + std::to_string(++n) + ".kpt");
        Fill({a});
        Select({1});
        // Must follow the resets above, which would undo the project path and the Full flag it
        // sets.
        const std::vector<std::string> inTheWay = c.arrange();
        std::map<std::string, std::string> before;
        for (const std::string &file : inTheWay)
            before[file] = ReadTestFile(file);
        // Asked for after arrange, so that as many answers are queued as this case will show
        // boxes.
        const std::vector<std::string> boxes = c.boxes();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            platform.dialogs->QueueAnswer(platform::Answer::OK);
        session.Server->SetReservationUser("left over");

        CheckOutFiles(ports, session, list);

        ::chmod(locked.c_str(), 0755);
        std::vector<std::string> texts;
        for (const auto &box : platform.dialogs->Shown)
            texts.push_back(box.Text);
        // Comparing the whole list also catches a box too many or boxes in the wrong order.
        EXPECT_EQ(texts, boxes);
        EXPECT_FALSE(Holder(a));
        EXPECT_EQ(RowState(1), "available|available|available|-");
        EXPECT_EQ(session.Server->ReservationUser(), "me");
        // With no project chosen both sides are empty.
        EXPECT_EQ(ActiveProject(), session.CurrentProjectPath);
        EXPECT_EQ(platform.pointer->Changes.back(), Pointer::Default);
        std::vector<std::string> left = TemporaryFiles();
        std::sort(left.begin(), left.end());
        // Each case puts at most one file in the way, so only the files found need sorting.
        EXPECT_EQ(left, inTheWay);
        for (const auto &[file, bytes] : before)
            EXPECT_EQ(ReadTestFile(file), bytes) << file;
        // A file in the way was never journalled (the next start would delete it); a first
        // copy this run made always was.
        for (const std::string &file : inTheWay)
            EXPECT_EQ(files->Journalled.count(file), 0u) << file;
        // The copy itself is gone by now; the set still tells that the journal named it while it
        // existed.
        if (c.firstCopyMade) {
            EXPECT_EQ(files->Journalled.count(
                          ParentFolderOf(*ports.FileSystem, session.CurrentProjectPath) +
                          "/Temp$$$00.kpj"),
                      1u);
        }
    }
}

// The refusal names the project the server has active, whole, however long its path.
TEST_F(RunFrameTest, TheRefusalNamesTheServersActiveProjectInFull) {
    // The path mixes length with spaces, an umlaut and signs such as & and #, and the expected
    // text below takes it over unchanged.
    const std::string chosen = platform.XmlProject(
        platform.projects +
            "/R&D \u00DCbersicht; a folder whose name is rather long, to be shown whole/"
            "Konstruktion 2026 (Entwurf) #3.kpj",
        "Single User");
    session.CurrentProjectPath = chosen;
    // The wrapper shares ownership of the old server, which therefore lives on when the session's
    // pointer is replaced. From here on the activation of Temp$$$00.kpj has no effect.
    session.Server = std::make_shared<ServerKeepingItsProject>(session.Server);
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    platform.dialogs->QueueAnswer(platform::Answer::OK);

    CheckOutFiles(ports, session, list);

    ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
    EXPECT_EQ(platform.dialogs->Shown[0].Text,
              "The temporary reservation project could not be made the server's active "
              "project; the server's active project was:\r" +
                  chosen + "\r\rNo document was checked out or in.");
    EXPECT_FALSE(Holder(a));
    EXPECT_EQ(RowState(1), "available|available|available|-");
    // The copy was made before the server kept its project, so the refused run has to delete it.
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(ActiveProject(), chosen);
}

// Another run holds a folder that this run would write a temporary file into: after the
// wait this run gives up, says so, and changes nothing.
TEST_F(RunFrameTest, BusyFolderRefusesTheRunAndChangesNothing) {
    const std::string included =
        platform.XmlProject(platform.temp / "library/Library.kpj", "Shared");
    project = session.CurrentProjectPath =
        IncludingProject(platform.projects + "/Design.kpj", "Semi-Isolated", included);
    // Either folder alone must stop the run, so each is held in turn, and the box must name the
    // one that was held.
    for (const std::string &folder : {platform.projects, platform.temp / "library"}) {
        SCOPED_TRACE(folder);
        platform.dialogs->Shown.clear();
        platform.pointer->Changes.clear();
        session.Files->Clear();
        list.Clear();
        const std::string a = Document("a.kpt");
        Fill({a});
        Select({1});
        // With no time to wait, the run gives up at once and the test does not stall.
        session.ReservationLockTimeoutSeconds = 0;
        session.Server->SetReservationUser("left over");
        platform.dialogs->QueueAnswer(platform::Answer::OK);
        {
            // Lives only in this inner block; the lock ends with it, and that lets the second run
            // below go ahead.
            const LockHeldElsewhere other(folder);
            ASSERT_TRUE(other.Held());

            CheckOutFiles(ports, session, list);
        }

        ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
        EXPECT_EQ(platform.dialogs->Shown[0].Text,
                  "Another reservation run is using the temporary project files in:\r" + folder +
                      "\r\rNothing was checked out or in. Please try again later.");
        EXPECT_EQ(platform.pointer->Changes,
                  (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
        EXPECT_FALSE(Holder(a));
        // The refusal comes before the server is touched, so even the stray user stays, whereas a
        // run that fails to build its project resets it to "me".
        EXPECT_EQ(session.Server->ReservationUser(), "left over");
        EXPECT_TRUE(TemporaryFiles().empty());

        // Once the other run is over the folder is free again.
        CheckOutFiles(ports, session, list);
        EXPECT_TRUE(Holder(a));
        // Both rounds use the same a.kpt. Without this release the second round would start with a
        // reserved document and fail its check that nothing was reserved.
        cad::ServerState(platform.home).Store().ForceRelease(std::filesystem::canonical(a));
    }
}

// While another run holds the folder, the first panel says so; the run goes on once the
// other run is over (here: as soon as the wait was shown).
TEST_F(RunFrameTest, RunWaitsForTheOtherRunToEnd) {
    const std::string a = Document("a.kpt");
    Fill({a});
    Select({1});
    // Only an upper limit: the wait ends as soon as the observer below lets go of the lock.
    session.ReservationLockTimeoutSeconds = 60;
    // Held through a pointer so that the observer can end the other run's lock from inside
    // CheckOutFiles.
    auto other = std::make_unique<LockHeldElsewhere>(platform.projects);
    ASSERT_TRUE(other->Held());

    class EndOtherRunWhenWaiting : public controls::StatusBarObserver {
      public:
        EndOtherRunWhenWaiting(controls::StatusBar &bar, std::unique_ptr<LockHeldElsewhere> &other)
            : bar_(bar), other_(other) {}
        void OnPanelChanged(int panel) override {
            // Only the first text decides, and the lock is looked at before it is reset. On later
            // changes the pointer is already empty and resetting it again does nothing.
            if (Texts.empty())
                heldWhenShown = other_ != nullptr;
            Texts.push_back(bar_.Panels(panel).Text);
            other_.reset();
        }
        std::vector<std::string> Texts;
        bool heldWhenShown = false;

      private:
        // Both references point at locals of the test, which have to stay alive for as long as the
        // observer is registered.
        controls::StatusBar &bar_;
        std::unique_ptr<LockHeldElsewhere> &other_;
    };
    controls::StatusBar statusBar(2);
    EndOtherRunWhenWaiting observer(statusBar, other);
    statusBar.AddObserver(&observer);
    RunProgress progress(&statusBar, nullptr, true);

    CheckOutFiles(ports, session, list, &progress);

    statusBar.RemoveObserver(&observer);
    ASSERT_FALSE(observer.Texts.empty());
    // The waiting text names the folder by its canonical path, while the refusal box in the test
    // above names it as the project's path does.
    EXPECT_EQ(observer.Texts[0], "Waiting for another check-out in " +
                                     std::filesystem::canonical(platform.projects).string() +
                                     " ...");
    EXPECT_TRUE(observer.heldWhenShown);
    EXPECT_TRUE(platform.dialogs->Shown.empty());
    ASSERT_TRUE(Holder(a));
    EXPECT_EQ(Holder(a)->User, "me");
}

} // namespace
