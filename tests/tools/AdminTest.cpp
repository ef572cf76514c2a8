#include <gtest/gtest.h>

#include <filesystem>

#include "AdminFixture.h"
#include "cad/ServerTime.h"
#include "cad/StandInServer.h"

namespace fs = std::filesystem;

namespace {

using AdminTest = AdminFixture;

TEST_F(AdminTest, HelpShowsEveryCommand) {
    for (const char *help : {"--help", "-h"}) {
        AdminRun run = Admin({help});
        EXPECT_EQ(run.Exit, 0);
        for (const char *part :
             {"Usage: pennaroc-admin", "init [--store PATH]", "project add PATH", "project list",
              "reservations [--json]", "reserve --user NAME", "release --user NAME PATH",
              "release --force PATH", "demo DIR", "--home DIR"})
            EXPECT_TRUE(Contains(run.Out, part)) << part;
    }
}

TEST_F(AdminTest, BadArgumentsGiveTheUsageAndExit2WithoutTouchingTheHome) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"project"},
        {"project", "add"},
        {"project", "remove", "x"},
        {"project", "list", "extra"},
        {"reservations", "--json", "extra"},
        {"reservations", "--force"},
        {"init", "--bogus"},
        {"init", "--store"},
        {"reserve", "doc.kpt"},
        {"reserve", "--user", "", "doc.kpt"},
        {"reserve", "--user", "a", "--version", "x", "doc.kpt"},
        {"reserve", "--user", "a", "--since", "2024-02-30T00:00:00", "doc.kpt"},
        {"reserve", "--user", "a", "--user", "b", "doc.kpt"},
        {"release", "doc.kpt"},
        {"release", "--user", "a", "--force", "doc.kpt"},
        {"release", "--json=1", "doc.kpt"},
        {"demo"},
        {"demo", "a", "b"},
    };
    for (const auto &arguments : cases) {
        std::string shown;
        for (const std::string &argument : arguments)
            shown += "[" + argument + "]";
        AdminRun run = Admin(arguments);
        EXPECT_EQ(run.Exit, 2) << shown;
        EXPECT_TRUE(Contains(run.Err, "pennaroc-admin: ")) << shown;
        EXPECT_TRUE(Contains(run.Err, "Usage: pennaroc-admin")) << shown;
        EXPECT_FALSE(fs::exists(Home())) << shown;
    }
}

TEST_F(AdminTest, ReserveAndReleaseAsTheServerSeesThem) {
    std::string path = Document("wg/Shaft.kpt", "Version=4\n");
    cad::StandInServer server(Home());

    EXPECT_EQ(Admin({"reserve", "--user", "anna", "--since", "2024-01-02T00:00:00", path}).Exit, 0);
    auto document = server.OpenDocument(path);
    EXPECT_EQ(document->ReservedByName(), "anna");
    EXPECT_EQ(document->ReservedSince(), (cad::DateTime{2024, 1, 2, 0, 0, 0}));
    EXPECT_EQ(document->ReservedAtVersion(), 4);

    AdminRun again = Admin({"reserve", "--user", "bernd", path});
    EXPECT_EQ(again.Exit, 1);
    EXPECT_TRUE(Contains(again.Err, "Document is reserved by anna: " + path)) << again.Err;

    AdminRun notHolder = Admin({"release", "--user", "bernd", path});
    EXPECT_EQ(notHolder.Exit, 1);
    EXPECT_TRUE(Contains(notHolder.Err, "anna")) << notHolder.Err;
    EXPECT_EQ(server.OpenDocument(path)->ReservedByName(), "anna");

    // A document opened earlier keeps the one state it read; each open reads the store.
    EXPECT_EQ(Admin({"release", "--user", "anna", path}).Exit, 0);
    EXPECT_FALSE(server.OpenDocument(path)->IsReserved());
    EXPECT_EQ(document->ReservedByName(), "anna");

    EXPECT_EQ(Admin({"reserve", "--user", "bernd", "--version", "-2", path}).Exit, 0);
    EXPECT_EQ(server.OpenDocument(path)->ReservedAtVersion(), -2);
    EXPECT_EQ(Admin({"release", "--force", path}).Exit, 0);
    EXPECT_FALSE(server.OpenDocument(path)->IsReserved());
    EXPECT_EQ(Admin({"release", "--force", path}).Exit, 1);

    AdminRun notDocument = Admin({"reserve", "--user", "anna", temp / "data/none.kpt"});
    EXPECT_EQ(notDocument.Exit, 1);
    EXPECT_TRUE(Contains(notDocument.Err, temp / "data/none.kpt"));
}

TEST_F(AdminTest, AReservationOfADocumentThatIsGoneIsReleasedThroughALinkedFolder) {
    std::string path = Document("wg/Shaft.kpt");
    fs::create_directory_symlink(temp / "data/wg", temp / "data/link");
    std::string linked = temp / "data/link/Shaft.kpt";
    for (const std::vector<std::string> &release :
         {std::vector<std::string>{"--user", "anna"}, std::vector<std::string>{"--force"}}) {
        WriteTestFile(path, "CorvaneDocument 1\n");
        ASSERT_EQ(Admin({"reserve", "--user", "anna", linked}).Exit, 0);
        fs::remove(path);
        std::vector<std::string> arguments = {"release"};
        arguments.insert(arguments.end(), release.begin(), release.end());
        arguments.push_back(linked);
        AdminRun run = Admin(arguments);
        EXPECT_EQ(run.Exit, 0) << release[0] << ": " << run.Err;
        EXPECT_EQ(Admin({"reservations"}).Out, "");
    }
}

TEST_F(AdminTest, ReservationsAsJsonEscapeWhatNeedsIt) {
    std::string plain = Document("wg/a.kpt", "Version=2\n");
    std::string quoted = Document("wg/b \"q\" \\ c.kpt", "Version=3\n");
    ASSERT_EQ(Admin({"reserve", "--user", "O'Brien\"); DROP TABLE reservations;--\t\x01", "--since",
                     "2024-06-03 00:00:00", quoted})
                  .Exit,
              0);
    ASSERT_EQ(Admin({"reserve", "--user", "li.wei", "--since", "2024-06-10T16:45:02", plain}).Exit,
              0);
    AdminRun run = Admin({"reservations", "--json"});
    EXPECT_EQ(run.Exit, 0);
    std::string folder = fs::canonical(temp / "data/wg").string();
    EXPECT_EQ(run.Out, "[\n"
                       "  {\"path\": \"" +
                           folder +
                           "/a.kpt\", \"user\": \"li.wei\", \"since\": \"2024-06-10T16:45:02\", "
                           "\"version\": 2},\n"
                           "  {\"path\": \"" +
                           folder +
                           "/b \\\"q\\\" \\\\ c.kpt\", \"user\": \"O'Brien\\\"); DROP TABLE "
                           "reservations;--\\t\\u0001\", \"since\": \"2024-06-03T00:00:00\", "
                           "\"version\": 3}\n"
                           "]\n");

    EXPECT_EQ(Admin({"release", "--force", plain}).Exit, 0);
    EXPECT_EQ(Admin({"release", "--force", quoted}).Exit, 0);
    EXPECT_EQ(Admin({"reservations", "--json"}).Out, "[]\n");
}

TEST_F(AdminTest, TwoHomesShareOneStore) {
    std::string store = temp / "share/reservations.sqlite";
    fs::create_directories(temp / "share");
    std::string other = temp / "home-other";
    ASSERT_EQ(Admin({"init", "--store", store}).Exit, 0);
    ASSERT_EQ(Admin({"--home", other, "init", "--store", store}).Exit, 0);
    std::string path = Document("wg/Shaft.kpt");
    ASSERT_EQ(Admin({"reserve", "--user", "anna", path}).Exit, 0);
    AdminRun listed = Admin({"reservations"}, other);
    EXPECT_TRUE(Contains(listed.Out, fs::canonical(path).string() + "\tanna\t")) << listed.Out;

    // A named store that is gone is an error naming it, and is not made again.
    fs::remove(store);
    AdminRun gone = Admin({"reservations"}, other);
    EXPECT_EQ(gone.Exit, 1);
    EXPECT_TRUE(Contains(gone.Err, store)) << gone.Err;
    EXPECT_FALSE(fs::exists(store));

    AdminRun noFolder = Admin({"init", "--store", temp / "missing/store.sqlite"});
    EXPECT_EQ(noFolder.Exit, 1);
    EXPECT_TRUE(Contains(noFolder.Err, temp / "missing/store.sqlite")) << noFolder.Err;
}

TEST_F(AdminTest, ProjectAddAndList) {
    std::string project = temp / "p/One.kpj";
    WriteTestFile(project, "[Project Defaults]\r\nMultiUser=Shared\r\n");
    EXPECT_EQ(Admin({"project", "add", project}).Exit, 0);
    EXPECT_EQ(Admin({"project", "add", project}).Exit, 0);
    EXPECT_EQ(Admin({"project", "add", temp / "p/Missing.kpj"}).Exit, 1);
    EXPECT_EQ(Admin({"project", "list"}).Out, Home() + "/server/default.kpj\n" + project + "\n");
}

TEST_F(AdminTest, DemoRefusesAFolderThatIsNotEmpty) {
    WriteTestFile(temp / "demo/keep.txt", "mine");
    AdminRun run = Admin({"demo", temp / "demo"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(Contains(run.Err, temp / "demo"));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "demo"), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadTestFile(temp / "demo/keep.txt"), "mine");
    EXPECT_EQ(Admin({"project", "list"}).Out, Home() + "/server/default.kpj\n");
}

} // namespace
