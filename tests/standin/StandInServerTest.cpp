// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "ServerFixture.h"
#include "platform/PlatformHome.h"
#include "standin/ServerState.h"

namespace {

using StandInServerTest = ServerFixture;

// Lists the projects through out arguments that start with values no correct call leaves behind. A
// count left at -1 cannot equal a size, and an implementation that appends instead of replacing
// would carry "stale" into the returned list, where the callers' comparisons fail.
std::vector<std::string> Projects(cad::Server &server) {
    std::int32_t count = -1;
    std::vector<std::string> paths = {"stale"};
    server.ProjectManager()->ListProjects(count, paths);
    EXPECT_EQ(count, static_cast<std::int32_t>(paths.size()));
    return paths;
}

// Nothing is put before these checks, so each value is what a home gets by itself; the reservation
// user falls back to the login name.
TEST_F(StandInServerTest, FirstUseGivesTheHomeItsDefaults) {
    std::string serverFolder = Home() + "/server";
    // Read before the first call on the server, so construction alone must already have written
    // the settings file.
    EXPECT_NE(ReadTestFile(serverFolder + "/server.ini").find("ReleaseText=R2008"),
              std::string::npos);
    EXPECT_EQ(server->ReleaseInfo().MajorNumber, 12);
    EXPECT_EQ(server->ReleaseInfo().ReleaseText, "R2008");
    EXPECT_EQ(server->ReservationUser(), platform::LoginName());
    EXPECT_TRUE(server->ServerSwitch());
    EXPECT_EQ(server->ProjectManager()->ActiveProjectPath(), serverFolder + "/default.kpj");
    EXPECT_EQ(server->ProjectKind(), cad::KindSingleUser);
    EXPECT_EQ(Projects(*server), std::vector<std::string>{serverFolder + "/default.kpj"});
}

TEST_F(StandInServerTest, SettingsAreWrittenAtOnceAndComeBackVerbatim) {
    ActivateProject("Shared");
    server->SetServerSwitch(false);
    // Values that an INI reader might trim or unquote, and one full of SQL punctuation. Each must
    // come back byte for byte.
    for (const std::string user : {"marta", "  padded  ", "'quoted'", "\"double\"",
                                   "O'Brien'); DROP TABLE reservations;--"}) {
        server->SetReservationUser(user);
        // A second server on the same home knows nothing of the first one's memory, and the first
        // is still alive. The values can therefore come only from what each put had already
        // written to disk.
        cad::StandInServer other(Home());
        EXPECT_EQ(other.ReservationUser(), user);
        EXPECT_FALSE(other.ServerSwitch());
        EXPECT_EQ(other.ProjectManager()->ActiveProjectPath(), Data("projects/Shared.kpj"));
    }
}

// The file as a replacing write leaves it: a new inode, a new change time.
std::pair<ino_t, long> SettingsFileStatus(const std::string &home) {
    // Zeroed first, so a failed stat is reported and yields a pair of zeros rather than
    // indeterminate values.
    struct stat st {};
    EXPECT_EQ(::stat((home + "/server/server.ini").c_str(), &st), 0);
    return {st.st_ino, st.st_ctim.tv_nsec};
}

TEST_F(StandInServerTest, APutOfTheValueTheSettingsHoldWritesNothing) {
    ActivateProject("Shared");
    server->SetReservationUser("marta");
    server->SetServerSwitch(false);
    // Taken once all three settings hold their values, so that the three puts below are pure
    // repeats. The project path is the one ActivateProject built from "Shared".
    const auto written = SettingsFileStatus(Home());
    server->SetReservationUser("marta");
    server->SetServerSwitch(false);
    server->ProjectManager()->SetActiveProjectPath(Data("projects/Shared.kpj"));
    EXPECT_EQ(SettingsFileStatus(Home()), written);

    // The counter-check: a different value must change the status, or the equality above would
    // prove nothing.
    server->SetReservationUser("nils");
    EXPECT_NE(SettingsFileStatus(Home()), written);
    EXPECT_EQ(cad::ServerState(Home()).Settings().Get("ReservationUser"), "nils");
}

// Another process's change shows at the next read, and a put of the value this server had
// read before writes it back, whether the change came right after a write or much later.
TEST_F(StandInServerTest, AnotherProcesssChangeOfTheSettingsIsSeen) {
    for (bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled" : "just written");
        server->SetReservationUser("marta");
        // Puts the file's last change more than two seconds into the past before the next read, so
        // the second pass starts from a file that is no longer fresh.
        if (settled)
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        EXPECT_EQ(server->ReservationUser(), "marta");
        // Both names have five letters, as "marta" has, so the file size gives nothing away. After
        // two replacements the file may also get back an inode number it had before.
        for (const char *other : {"nilsa", "olofa"}) // same size, one inode after the other
            cad::ServerState(Home()).Settings().Set("ReservationUser", other);
        EXPECT_EQ(server->ReservationUser(), "olofa");
        // Has to be compared with "olofa" on disk, not with the "marta" this server read earlier.
        // Otherwise the put would be skipped as a repeat and the next check would find "olofa".
        server->SetReservationUser("marta");
        EXPECT_EQ(cad::ServerState(Home()).Settings().Get("ReservationUser"), "marta");
    }
}

TEST_F(StandInServerTest, ListsTheDefaultProjectFirstThenTheKnownOnesInOrder) {
    // The projects are added through a separate state of the same home, so the server has to find
    // them in the settings.
    cad::ServerState state(Home());
    // Out of alphabetical order and with b.kpj twice: the expected list keeps the order of adding
    // and has b.kpj once, at its first place.
    for (const char *name : {"b.kpj", "a.kpj", "b.kpj", "c.kpj"}) {
        WriteTestFile(Data(name), XmlProjectText("Shared"));
        state.Settings().AddProject(Data(name));
    }
    EXPECT_EQ(Projects(*server),
              (std::vector<std::string>{Home() + "/server/default.kpj", Data("b.kpj"),
                                        Data("a.kpj"), Data("c.kpj")}));
}

TEST_F(StandInServerTest, ActiveProjectPutsOfEmptyAndOfAMissingFile) {
    ActivateProject("Shared");
    auto manager = server->ProjectManager();

    // A refused put must leave the earlier choice in force, hence the check of the active path
    // after the failure.
    platform::Failure missing = FailureOf([&] { manager->SetActiveProjectPath(Data("no.kpj")); });
    EXPECT_EQ(missing.Number(), platform::ErrFileNotFound);
    EXPECT_NE(missing.Text().find(Data("no.kpj")), std::string::npos);
    EXPECT_EQ(manager->ActiveProjectPath(), Data("projects/Shared.kpj"));

    // Empty text is not treated as a missing file: it goes back to the default project, whose kind
    // is single user.
    manager->SetActiveProjectPath("");
    EXPECT_EQ(manager->ActiveProjectPath(), Home() + "/server/default.kpj");
    EXPECT_EQ(server->ProjectKind(), cad::KindSingleUser);
}

TEST_F(StandInServerTest, ProjectKindFromEitherForm) {
    struct Case {
        std::string Text;
        std::int32_t Kind;
    };
    // Kind texts match by exact case, so "shared" and "KAVEREL" fall back to single user, while
    // the INI section and key match in any case. With two ProjectType elements the first in
    // document order counts, even nested deeper: Shared, not Kaverel. Text after the root or a
    // second root makes the file INI, where no MultiUser is found; a tag inside an INI comment
    // does not make it XML.
    const Case cases[] = {
        {XmlProjectText("Single User"), cad::KindSingleUser},
        {XmlProjectText("Shared"), cad::KindShared},
        {XmlProjectText("Semi-Isolated"), cad::KindSemiIsolated},
        {XmlProjectText("Semi-Isolated no checkout"), cad::KindSemiIsolatedNoCheckout},
        {XmlProjectText("Kaverel"), cad::KindKaverel},
        {XmlProjectText("shared"), cad::KindSingleUser},
        {XmlProjectText("Something else"), cad::KindSingleUser},
        {"<Project><Deep><ProjectType>Shared</ProjectType></Deep>"
         "<ProjectType>Kaverel</ProjectType></Project>",
         cad::KindShared},
        {"<Project/>", cad::KindSingleUser},
        // Not well-formed, so of the INI form.
        {"<Project><ProjectType>Kaverel</ProjectType></Project>junk", cad::KindSingleUser},
        {"<a/><Project><ProjectType>Shared</ProjectType></Project>", cad::KindSingleUser},
        {IniProjectText("Shared") + "; see <notes/>\r\n", cad::KindShared},
        {IniProjectText("Shared"), cad::KindShared},
        {IniProjectText("Semi-Isolated"), cad::KindSemiIsolated},
        {IniProjectText("Kaverel"), cad::KindKaverel},
        {"[project defaults]\r\nmultiuser=Semi-Isolated no checkout\r\n",
         cad::KindSemiIsolatedNoCheckout},
        {IniProjectText("KAVEREL"), cad::KindSingleUser},
        {"", cad::KindSingleUser},
    };
    for (const Case &c : cases) {
        // Each round rewrites the same path, so the kind must follow the file's present content
        // although the active path stays the same.
        WriteTestFile(Data("kind.kpj"), c.Text);
        server->ProjectManager()->SetActiveProjectPath(Data("kind.kpj"));
        EXPECT_EQ(server->ProjectKind(), c.Kind) << c.Text;
    }
}

// Names and Folders run in parallel: entry i of both describes one search path.
struct PathsCase {
    std::string Name;
    std::string Text;
    std::string Workspace; // below data/, "" for none
    std::vector<std::string> Names;
    std::vector<std::string> Folders; // below data/ unless absolute
};

TEST_F(StandInServerTest, WorkspaceAndSearchPathsFromEitherForm) {
    // Relative paths start from the project file's folder, data/p, with either kind of slash:
    // "..\lib\parts" becomes data/lib/parts, and ".\Workspace\" becomes data/p/Workspace without
    // its last separator. The Library entry is not listed among the search paths, nor does the INI
    // key Other show up anywhere.
    const PathsCase cases[] = {
        {"xml",
         XmlProjectText("Shared",
                        "<ProjectPath pathtype=\"Workgroup\"><PathName>Parts</PathName>"
                        "<Path>..\\lib\\parts</Path></ProjectPath>"
                        "<ProjectPath pathtype=\"Workspace\"><PathName>Workspace</PathName>"
                        "<Path>.\\Workspace\\</Path></ProjectPath>"
                        "<ProjectPath pathtype=\"Workgroup\"><PathName>Abs</PathName>"
                        "<Path>/srv/cad</Path></ProjectPath>"
                        "<ProjectPath pathtype=\"Library\"><PathName>Lib</PathName>"
                        "<Path>lib</Path></ProjectPath>"),
         "p/Workspace",
         {"Parts", "Abs"},
         {"lib/parts", "/srv/cad"}},
        {"ini",
         "[Workspace]\r\nWS=.\\\r\nOther=ignored\r\n[Workgroup Search Paths]\r\n"
         "Pennaroc_WS=..\\server\r\nDrawings=./drawings\r\n",
         "p",
         {"Pennaroc_WS", "Drawings"},
         {"server", "p/drawings"}},
        {"none", XmlProjectText("Single User"), "", {}, {}},
        {"ini none", IniProjectText("Shared"), "", {}, {}},
    };
    for (const PathsCase &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteTestFile(Data("p/project.kpj"), c.Text);
        auto manager = server->ProjectManager();
        manager->SetActiveProjectPath(Data("p/project.kpj"));
        // No workspace must give empty text; passing "" through Data would expect a folder below
        // the test's own instead.
        EXPECT_EQ(manager->WorkspacePath(), c.Workspace.empty() ? "" : Data(c.Workspace));

        std::int32_t count = -1;
        // Filled beforehand so that the two cases without search paths show the lists being
        // emptied.
        std::vector<std::string> names = {"stale"}, folders = {"stale"};
        manager->ListSearchPaths(count, names, folders);
        std::vector<std::string> expected;
        for (const std::string &folder : c.Folders)
            expected.push_back(folder[0] == '/' ? folder : Data(folder));
        EXPECT_EQ(count, static_cast<std::int32_t>(c.Folders.size()));
        EXPECT_EQ(names, c.Names);
        EXPECT_EQ(folders, expected);
    }
}

TEST_F(StandInServerTest, ABadReleaseNumberInTheSettingsIsAnErrorNamingTheFile) {
    // The put accepts the text as it is; the failure comes when the running server reads the
    // number.
    cad::ServerState(Home()).Settings().Set("ReleaseMajor", "twelve");
    platform::Failure failure = FailureOf([&] { server->ReleaseInfo(); });
    EXPECT_NE(failure.Text().find(Home() + "/server/server.ini"), std::string::npos);
}

} // namespace
