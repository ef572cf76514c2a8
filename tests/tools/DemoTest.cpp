// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "AdminFixture.h"
#include "cad/ServerTime.h"
#include "platform/Error.h"
#include "platform/PlatformHome.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "standin/StandInServer.h"

namespace fs = std::filesystem;

namespace {

// Each case makes the demo in a fresh platform home, then only reads it.
class DemoTest : public AdminFixture {
  protected:
    // A fatal assertion cannot be used in a constructor, so the outcome of the run is kept in made
    // and each test asserts on made.Exit before it looks at anything else.
    DemoTest() {
        demo = temp / "demo";
        made = Admin({"demo", demo});
        // The server is created only after the tool's run has ended, on the same home the tool
        // wrote to. Holding it by pointer allows that order, because a plain member would be
        // constructed before this body runs.
        server = std::make_unique<cad::StandInServer>(Home());
    }

    std::vector<std::string> Projects() {
        std::int32_t count = 0;
        std::vector<std::string> paths;
        // The size of the filled vector serves as the number of projects, so count is only there
        // to satisfy the call.
        server->ProjectManager()->ListProjects(count, paths);
        return paths;
    }

    // The project among the registered ones whose kind is code.
    std::string ProjectOfKind(std::int32_t code) {
        // ProjectKind answers for the active project, so each candidate has to be activated before
        // it is asked. As a side effect the project tried last stays active, which on success is
        // the one returned.
        for (const std::string &path : Projects()) {
            server->ProjectManager()->SetActiveProjectPath(path);
            // The search for demo at position 0 is a "starts with" test: a project of the right
            // kind registered from outside the demo folder is passed over.
            if (server->ProjectKind() == code && path.rfind(demo, 0) == 0)
                return path;
        }
        return "";
    }

    // The project files are read back through the XML port, as the program reads them.
    static std::unique_ptr<platform::XmlDocument> LoadXml(const std::string &path) {
        return platform::PugiXmlDom().Load(ReadTestFile(path));
    }
    // A null document is how the loader reports text it cannot parse, so this tells the XML form
    // of a project from the INI form.
    static bool IsXml(const std::string &path) { return LoadXml(path) != nullptr; }

    std::vector<std::string> DocumentPaths() {
        // Extensions are compared with their dot and in exact case. Project files, .kpj, are left
        // out on purpose, as they are not documents.
        static const std::set<std::string> kinds = {".kpt", ".kam", ".kdw", ".kpn", ".kdv"};
        std::vector<std::string> paths;
        // The walk also enters folders whose names begin with a dot. Its order is unspecified, so
        // the tests rely on counts and sets, not on positions.
        for (const auto &entry : fs::recursive_directory_iterator(demo))
            if (entry.is_regular_file() && kinds.count(entry.path().extension().string()))
                paths.push_back(entry.path().string());
        return paths;
    }

    std::string demo;
    AdminRun made;
    std::unique_ptr<cad::StandInServer> server;
};

TEST_F(DemoTest, RegistersFourProjectsOfTheFormsAndKindsAsked) {
    ASSERT_EQ(made.Exit, 0) << made.Err;
    std::vector<std::string> projects = Projects();
    // Five, not four: the home's own default project comes first, followed by the four of the
    // demo.
    ASSERT_EQ(projects.size(), 5u);
    EXPECT_EQ(projects[0], Home() + "/server/default.kpj");

    auto files = std::make_shared<platform::LocalFileSystem>();
    platform::ProfileFile profile(files);

    std::string shared = ProjectOfKind(cad::KindShared);
    const auto sharedXml = LoadXml(shared);
    ASSERT_TRUE(sharedXml);
    std::string included = sharedXml->Text(sharedXml->SelectFirst(".//IncludedProject"));
    EXPECT_TRUE(IsXml(included)) << included;

    std::string semi = ProjectOfKind(cad::KindSemiIsolated);
    // Stops the test here, since without a project there is no file for the profile reads below.
    ASSERT_FALSE(semi.empty());
    EXPECT_FALSE(IsXml(semi));
    std::string includedIni =
        profile.GetString("Included Path File", "Included Pathfile", "", 255, semi);
    // Failing to parse as XML proves little by itself, so the path must also name an existing
    // file.
    EXPECT_TRUE(fs::is_regular_file(includedIni) && !IsXml(includedIni)) << includedIni;
    EXPECT_FALSE(profile.GetSection("Workspace", 32767, semi).empty());
    // Activated explicitly, so that WorkspacePath does not depend on what the last ProjectOfKind
    // call left active.
    server->ProjectManager()->SetActiveProjectPath(semi);
    EXPECT_TRUE(fs::is_directory(server->ProjectManager()->WorkspacePath()));

    EXPECT_TRUE(IsXml(ProjectOfKind(cad::KindSingleUser)));
    EXPECT_TRUE(IsXml(ProjectOfKind(cad::KindKaverel)));
}

TEST_F(DemoTest, MakesATreeOfDocumentsOfAllKindsWithReferences) {
    ASSERT_EQ(made.Exit, 0) << made.Err;
    std::map<std::string, int> kinds;
    // Maps a file name to the folders it occurs in: a/X.kpt and b/X.kpt give X.kpt a set of two,
    // which the check for repeated names looks for.
    std::map<std::string, std::set<std::string>> foldersOfName;
    std::vector<std::string> unreadable;
    int emptyMembers = 0;
    bool assemblyOfParts = false, drawingOfAssembly = false, inDotFolder = false;
    for (const std::string &path : DocumentPaths()) {
        std::shared_ptr<cad::ServerDocument> document;
        // One document is expected to fail to open. Catching the failure lets the walk go on, and
        // the file stays out of the counts by kind.
        try {
            document = server->OpenDocument(path);
        } catch (const platform::Failure &) {
            unreadable.push_back(path);
            continue;
        }
        std::string kind = fs::path(path).extension().string();
        ++kinds[kind];
        foldersOfName[fs::path(path).filename().string()].insert(fs::path(path).parent_path());
        inDotFolder = inDotFolder || Contains(path, "/.");
        for (const auto &member : document->ReferencedDocuments()) {
            // A null entry has no path to ask for, so it is counted and skipped before FullPath is
            // called.
            if (!member) {
                ++emptyMembers;
                continue;
            }
            std::string memberKind = fs::path(member->FullPath()).extension().string();
            assemblyOfParts = assemblyOfParts || (kind == ".kam" && memberKind == ".kpt");
            drawingOfAssembly = drawingOfAssembly || (kind == ".kdw" && memberKind == ".kam");
        }
    }
    int total = 0;
    for (const char *kind : {".kpt", ".kam", ".kdw", ".kpn", ".kdv"}) {
        // Indexing the map adds a missing kind with a count of 0, so after this loop all five
        // extensions are keys, as the count of other files below needs.
        EXPECT_GT(kinds[kind], 0) << kind;
        total += kinds[kind];
    }
    EXPECT_GE(total, 40);
    // Must be fatal, because the next line reads element 0.
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(fs::path(unreadable[0]).extension(), ".kpt");
    EXPECT_EQ(emptyMembers, 1);
    EXPECT_TRUE(assemblyOfParts);
    EXPECT_TRUE(drawingOfAssembly);
    EXPECT_TRUE(inDotFolder);
    EXPECT_TRUE(std::any_of(foldersOfName.begin(), foldersOfName.end(),
                            [](const auto &entry) { return entry.second.size() > 1; }));

    // Each file adds 0 or 1: a .txt file would add 1, while a .kam or .kpj file adds 0.
    int others = 0;
    for (const auto &entry : fs::recursive_directory_iterator(demo))
        others +=
            entry.is_regular_file() && entry.path().extension() != ".kpj" &&
            std::find(unreadable.begin(), unreadable.end(), entry.path()) == unreadable.end() &&
            !kinds.count(entry.path().extension().string());
    EXPECT_GE(others, 3);
}

TEST_F(DemoTest, ReservesAFewDocumentsForOtherUsersAndListsThemAsJson) {
    ASSERT_EQ(made.Exit, 0) << made.Err;
    AdminRun listed = Admin({"reservations", "--json"});
    ASSERT_EQ(listed.Exit, 0);
    std::set<std::string> users;
    int reserved = 0;
    bool atMidnight = false;
    for (const std::string &path : DocumentPaths()) {
        std::shared_ptr<cad::ServerDocument> document;
        try {
            document = server->OpenDocument(path);
        } catch (const platform::Failure &) {
            continue;
        }
        if (!document->IsReserved())
            continue;
        ++reserved;
        cad::DateTime since = document->ReservedSince();
        users.insert(document->ReservedByName());
        // All three parts must be zero in the same reservation: 00:00:00 counts, 10:00:00 does
        // not.
        atMidnight = atMidnight || (since.Hour == 0 && since.Minute == 0 && since.Second == 0);
        // The text must equal the tool's output character for character, including key order and
        // spaces. Nothing is escaped here, so the demo's paths and user names must not need JSON
        // escaping. The canonical path has symbolic links resolved.
        std::string object =
            "{\"path\": \"" + fs::canonical(path).string() + "\", \"user\": \"" +
            document->ReservedByName() + "\", \"since\": \"" + cad::FormatServerTime(since) +
            "\", \"version\": " + std::to_string(document->ReservedAtVersion()) + "}";
        EXPECT_TRUE(Contains(listed.Out, object)) << object << "\n" << listed.Out;
    }
    EXPECT_GE(reserved, 3);
    // Every reservation found on disk was matched above. With one opening brace per object, an
    // equal count shows that the tool lists nothing beyond them.
    EXPECT_EQ(std::count(listed.Out.begin(), listed.Out.end(), '{'), reserved);
    EXPECT_GE(users.size(), 2u);
    // The login running the test must hold none of the reservations, so they all belong to other
    // users.
    EXPECT_EQ(users.count(platform::LoginName()), 0u);
    EXPECT_TRUE(atMidnight);
}

} // namespace
