// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "platform/posix/LocalFileSystem.h"
#include "reserve/ReservationRun.h"
#include "shell/RecoveryJournal.h"
#include "standin/ReservationStore.h"
#include "standin/ServerState.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

namespace {

constexpr int DocumentCount = 60;

// One user's program: its own platform home on the shared store, the documents listed and
// all selected; waits for the start signal, checks everything out and writes its rows.
[[noreturn]] void RunInstance(const std::string &home, const std::string &user,
                              const std::string &project, const std::vector<std::string> &docs,
                              int startFd, const std::string &resultFile) {
    Ports ports = LocalTestPorts(home);
    ports.Dialogs = std::make_shared<ScriptedDialogs>();
    Session session;
    session.PlatformHome = home;
    session.Server = ports.CreateServer();
    session.Files = std::make_shared<clsFiles>();
    session.Server->SetReservationUser(user);
    session.Server->ProjectManager()->SetActiveProjectPath(project);
    session.StartReservationUser = session.CurrentReservationUser = user;
    session.StartProjectPath = session.CurrentProjectPath = project;
    controls::ListView list;
    std::vector<controls::ListItem> rows;
    for (const std::string &doc : docs) {
        ReadDocumentStatus(*ports.FileSystem, *session.Files, *session.Server->OpenDocument(doc));
        rows.push_back(
            RowOfRecord(*session.Files->Item(session.Files->Count()), session.Files->Count()));
    }
    list.AddRows(std::move(rows));
    SelectAll(list);
    char go = 0;
    if (::read(startFd, &go, 1) != 1)
        ::_exit(3);

    const RunResults results = CheckOutFiles(ports, session, list);

    // Each row's text and box, and whether its server calls failed (a store kept busy by the
    // other user past its timeout leaves the row as it was, and says so).
    std::ofstream out(resultFile);
    for (int row = 1; row <= list.Count(); ++row)
        out << list.ListItems(row).Text << '|' << (list.ListItems(row).Checked ? 'x' : '-')
            << (results.Rows.at(row - 1).Result == RowResult::Failed ? "|failed" : "") << '\n';
    out.close();
    ::_exit(out ? 0 : 4);
}

std::vector<std::string> Lines(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Two users on one store check the same documents out at the same moment, through one
// project folder (their runs take turns) or through two (their reservations race). Every
// document ends with exactly one holder, each row that changed shows that holder, and no
// temporary file is left.
TEST(TwoInstancesTest, SameDocumentsAtOnceEndWithOneHolderEach) {
    for (const bool oneProjectFolder : {true, false}) {
        SCOPED_TRACE(oneProjectFolder ? "one project folder" : "two project folders");
        TempFolder temp;
        ::setenv("PENNAROC_PLATFORM_HOME", (temp / "unused").c_str(), 1);
        const std::string store = temp / "share/reservations.sqlite";
        std::filesystem::create_directories(temp / "share");
        { cad::ReservationStore(store, cad::ReservationStore::Mode::CreateIfMissing); }
        std::vector<std::string> docs;
        for (int i = 1; i <= DocumentCount; ++i) {
            docs.push_back(temp / ("share/docs/d" + std::to_string(i) + ".kpt"));
            WriteTestFile(docs.back(), "CorvaneDocument 1\nVersion=" + std::to_string(i) + "\n");
        }
        const std::vector<std::string> users = {"alice", "bob"};
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (const std::string &user : users) {
            const std::string home = temp / (user + "-home");
            const std::string project =
                temp / ((oneProjectFolder ? "share" : user + "-projects") + "/Design.kpj");
            WriteTestFile(project, "<?xml version=\"1.0\"?>\n<Project><ProjectType>Semi-Isolated"
                                   "</ProjectType></Project>\n");
            cad::ServerState state(home);
            state.Settings().Set("Store", store);
            state.Settings().AddProject(project);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                RunInstance(home, user, project, docs, start[0], temp / (user + ".result"));
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ASSERT_EQ(::write(start[1], "gg", 2), 2);
        ::close(start[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        cad::ReservationStore shared(store, cad::ReservationStore::Mode::OpenExisting);
        ASSERT_EQ(shared.List().size(), static_cast<std::size_t>(DocumentCount));
        for (const std::string &user : users) {
            const std::vector<std::string> rows = Lines(temp / (user + ".result"));
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(DocumentCount));
            for (int i = 0; i < DocumentCount; ++i) {
                SCOPED_TRACE(user + " row " + std::to_string(i + 1));
                const auto holder = shared.Find(std::filesystem::canonical(docs[i]).string());
                ASSERT_TRUE(holder);
                // Rows the other user took show that user (the box as ReservationHeld says
                // when the two raced): a list that said "available" here would be saved as
                // a wrong report, unless the run reported the row failed.
                if (!rows[i].ends_with("|failed")) {
                    EXPECT_TRUE(rows[i].starts_with(holder->User + "|")) << rows[i];
                }
            }
            platform::LocalFileSystem files;
            platform::RecoveryJournal journal(files, temp / (user + "-home"));
            EXPECT_FALSE(journal.Exists() && !journal.Read().TemporaryFiles.empty());
        }
        for (const auto &entry : std::filesystem::recursive_directory_iterator(temp.Path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("Temp$$$")) << entry.path();
    }
    ::unsetenv("PENNAROC_PLATFORM_HOME");
}

} // namespace
