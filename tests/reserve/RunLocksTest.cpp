// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "ReserveFixture.h"
#include "platform/FileLock.h"
#include "reserve/ReservationRun.h"
#include "reserve/RunLocks.h"
#include "support/DuringRun.h"
#include "support/FolderEntries.h"
#include "support/OtherProcessLock.h"

namespace {

namespace fs = std::filesystem;

class RunLocksTest : public ReserveFixture {
  protected:
    // A Single User project of that form at path including the project at included.
    std::string IncludingProject(const std::string &path, bool ini, const std::string &included) {
        WriteTestFile(path, ini ? "[Project Defaults]\r\nMultiUser=Single User\r\n\r\n"
                                  "[Included Path File]\r\nIncluded Pathfile=" +
                                      included + "\r\n\r\n[Workspace]\r\nWorkspace=.\\\r\n"
                                : "<?xml version=\"1.0\"?>\n<Project>\n  <ProjectType>"
                                  "Single User</ProjectType>\n  <IncludedProject>" +
                                      included + "</IncludedProject>\n</Project>\n");
        platform.Server().Settings().AddProject(path);
        return path;
    }

    // Checks out one document with the project and its included project at these places,
    // noting during the run whether another process could lock each folder.
    void CheckOutWith(const std::string &projectPath, const std::vector<std::string> &folders,
                      std::vector<bool> &lockableDuring) {
        session.CurrentProjectPath = projectPath;
        const std::string a = Document("a.kpt");
        Fill({a});
        Select({1});
        DuringRun observer([&] {
            for (const std::string &folder : folders)
                lockableDuring.push_back(AnotherProcessCanLock(folder));
        });
        list.AddObserver(&observer);
        CheckOutFiles(ports, session, list);
        list.RemoveObserver(&observer);
        ASSERT_TRUE(Holder(a));
        EXPECT_EQ(Holder(a)->User, "me");
        EXPECT_TRUE(platform.dialogs->Shown.empty());
    }
};

// Another process cannot take a folder of the run until the run is over; afterwards the
// folders hold exactly what they held before (no lock file, no copy), less the lock file an
// earlier version left, unless someone still holds it.
TEST_F(RunLocksTest, TheRunsFoldersStayLockedUntilItEndsAndKeepNothing) {
    const std::string library = platform.temp / "library";
    const std::string projectPath =
        IncludingProject(platform.projects + "/Solo.kpj", false,
                         platform.XmlProject(library + "/Library.kpj", "Single User"));
    const std::set<std::string> projectsBefore = FolderEntries(platform.projects);
    std::set<std::string> libraryBefore = FolderEntries(library);
    const std::string earlierLock = ".pennaroc-run.lock";
    WriteTestFile(platform.projects + "/" + earlierLock, "");
    const auto stillHeld =
        platform::FileLock::Acquire(library + "/" + earlierLock, std::chrono::milliseconds(0));
    ASSERT_TRUE(stillHeld);
    libraryBefore.insert(earlierLock);

    std::vector<bool> lockableDuring;
    CheckOutWith(projectPath, {platform.projects, library}, lockableDuring);

    EXPECT_EQ(lockableDuring, (std::vector<bool>{false, false}));
    EXPECT_TRUE(AnotherProcessCanLock(platform.projects));
    EXPECT_TRUE(AnotherProcessCanLock(library));
    EXPECT_EQ(FolderEntries(platform.projects), projectsBefore);
    EXPECT_EQ(FolderEntries(library), libraryBefore);
}

// A folder that holds both projects, named two ways, is one folder to the run: the run does
// not wait for itself, also while the private-profile layer edits the copies in that folder.
TEST_F(RunLocksTest, AFolderHoldingBothProjectsIsLockedOnce) {
    session.ReservationLockTimeoutSeconds = 0;
    fs::create_directory_symlink(platform.projects, platform.temp / "alias");
    WriteTestFile(platform.projects + "/Library.kpj",
                  "[Project Defaults]\r\nMultiUser=Single User\r\n");
    const std::string projectPath = IncludingProject(platform.projects + "/Solo.kpj", true,
                                                     platform.temp / "alias" + "/./Library.kpj");

    std::vector<bool> lockableDuring;
    CheckOutWith(projectPath, {platform.projects}, lockableDuring);

    EXPECT_EQ(lockableDuring, std::vector<bool>{false});
    EXPECT_TRUE(AnotherProcessCanLock(platform.projects));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// Two runs over the same two folders, each with its project in the other's included folder,
// take them in the same order: a run waiting for the first folder holds none, so the two can
// never hold one each and wait for the other.
TEST_F(RunLocksTest, FoldersAreLockedInOneOrderWhateverTheProjectsOrder) {
    const std::string x = platform.temp / "x", y = platform.temp / "y";
    fs::create_directories(x);
    fs::create_directories(y);
    // This run's project lies in y and includes one in x.
    const std::vector<std::string> files = {y + "/Temp$$$00.kpj", x + "/Temp$$$01.kpj"};
    auto first = std::make_unique<LockHeldElsewhere>(x); // the other run, at its first folder
    ASSERT_TRUE(first->Held());

    // Looked at when the run starts waiting: the folder it waits for is the first in the
    // order, and it holds none of the others meanwhile.
    std::string waitedFor;
    bool secondFreeWhileWaiting = false;
    std::string busy;
    auto locks = RunLocks::Acquire(*ports.FileSystem, files, std::chrono::seconds(30), busy,
                                   [&](const std::string &folder) {
                                       waitedFor = folder;
                                       secondFreeWhileWaiting = AnotherProcessCanLock(y);
                                       first.reset();
                                   });

    EXPECT_EQ(waitedFor, fs::canonical(x).string());
    EXPECT_TRUE(secondFreeWhileWaiting);
    EXPECT_TRUE(locks);
    locks.reset();

    // When neither can be had, the folder given up on is the first in that order.
    const LockHeldElsewhere heldX(x), heldY(y);
    for (const auto &order : {files, std::vector<std::string>{files[1], files[0]}}) {
        std::string busy;
        EXPECT_FALSE(
            RunLocks::Acquire(*ports.FileSystem, order, std::chrono::milliseconds(0), busy));
        EXPECT_EQ(busy, x);
    }
}

} // namespace
