// SPDX-License-Identifier: MIT
// The stand-in server's paths on Windows: one document reached by any spelling of its path
// (either separator, any case, "." and "..") has one key and so one holder; a folder's
// reservations are those of its own documents, the separator being "\"; a file's status
// follows a replaced file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/ServerTime.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "standin/ReservationStore.h"
#include "standin/ServerPaths.h"
#include "standin/ServerState.h"
#include "standin/SettledFile.h"
#include "standin/StandInServer.h"
#include "support/TempFolder.h"

namespace {

std::string Slashed(std::string path) {
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

class WindowsPathsTest : public ::testing::Test {
  protected:
    WindowsPathsTest() {
        WriteTestFile(temp / "Data/Sub/Doc.kpt", "CorvaneDocument 1\nVersion=3\n");
        base = cad::CanonicalPath(temp.Path());
    }
    std::string In(const std::string &relative) const { return base + "\\" + relative; }

    TempFolder temp;
    std::string base; // the temporary folder's canonical path
};

TEST_F(WindowsPathsTest, EverySpellingOfAPathHasOneAbsoluteAndOneCanonicalForm) {
    struct Case {
        std::string Given, Absolute, Canonical;
    };
    const std::string lower = platform::LowerCase(base);
    const std::vector<Case> cases = {
        {In("Data\\Sub\\Doc.kpt"), In("Data\\Sub\\Doc.kpt"), In("Data\\Sub\\Doc.kpt")},
        {Slashed(In("Data/Sub/Doc.kpt")), In("Data\\Sub\\Doc.kpt"), In("Data\\Sub\\Doc.kpt")},
        // The case as given stays in the absolute path; the canonical one has the disk's.
        {lower + "\\data\\SUB\\doc.KPT", lower + "\\data\\SUB\\doc.KPT", In("Data\\Sub\\Doc.kpt")},
        {In("Data\\Other\\..\\Sub\\.\\Doc.kpt"), In("Data\\Sub\\Doc.kpt"),
         In("Data\\Sub\\Doc.kpt")},
        {In("data\\sub\\"), In("data\\sub"), In("Data\\Sub")},
        // What is gone keeps its name, below the folders that are there.
        {In("data\\sub\\New.kpt"), In("data\\sub\\New.kpt"), In("Data\\Sub\\New.kpt")},
        {In("data\\Gone\\x.kpt"), In("data\\Gone\\x.kpt"), In("Data\\Gone\\x.kpt")},
        {base.substr(0, 3), base.substr(0, 3), base.substr(0, 3)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cad::AbsolutePath(c.Given), c.Absolute) << c.Given;
        EXPECT_EQ(cad::CanonicalPath(c.Given), c.Canonical) << c.Given;
    }
}

TEST_F(WindowsPathsTest, ADocumentReservedByOneSpellingIsHeldByEvery) {
    WriteTestFile(temp / "Data/Shared.kpj", "<?xml version=\"1.0\"?>\n<Project><ProjectType>"
                                            "Shared</ProjectType></Project>\n");
    cad::StandInServer server(In("home"));
    server.ProjectManager()->SetActiveProjectPath(In("Data\\Shared.kpj"));
    server.SetReservationUser("eva");
    server.OpenDocument(In("Data\\Sub\\Doc.kpt"))->SetReservationFlag(true);

    for (const std::string &spelling :
         {Slashed(In("Data/Sub/Doc.kpt")), platform::LowerCase(In("data\\sub\\doc.kpt")),
          In("Data\\Sub\\..\\Sub\\Doc.kpt")}) {
        auto document = server.OpenDocument(spelling);
        EXPECT_TRUE(document->IsReserved()) << spelling;
        EXPECT_EQ(document->ReservedByName(), "eva") << spelling;
        EXPECT_EQ(document->ReservedAtVersion(), 3) << spelling;
        EXPECT_TRUE(document->ReservationHeld()) << spelling;
    }
    server.SetReservationUser("otto");
    EXPECT_ANY_THROW(server.OpenDocument(platform::LowerCase(In("data\\sub\\doc.kpt")))
                         ->SetReservationFlag(true));
}

TEST_F(WindowsPathsTest, AFolderHoldsTheReservationsOfItsOwnDocumentsOnly) {
    cad::ReservationStore store(In("store.sqlite"), cad::ReservationStore::Mode::CreateIfMissing);
    // "]" follows "\" as "0" follows "/": neighbours of the folder's key range.
    for (const char *path : {"C:\\s\\wg\\a.kpt", "C:\\s\\wg\\\xc3\xa4 b.kpt",
                             "C:\\s\\wg\\sub\\c.kpt", "C:\\s\\wg0\\d.kpt", "C:\\s\\wg]\\e.kpt",
                             "C:\\s\\wg[\\f.kpt", "C:\\s\\wg.kpt", "C:\\top.kpt"}) {
        cad::Reservation reservation;
        reservation.Path = path;
        reservation.User = "eva";
        reservation.Since = *cad::ParseServerTime("2024-05-14T09:30:15");
        reservation.Version = 1;
        ASSERT_FALSE(store.Reserve(reservation)) << path;
    }
    const auto paths = [&](const std::string &folder) {
        std::vector<std::string> found;
        for (const cad::Reservation &reservation : store.InFolder(folder))
            found.push_back(reservation.Path);
        return found;
    };
    EXPECT_EQ(paths("C:\\s\\wg"),
              (std::vector<std::string>{"C:\\s\\wg\\a.kpt", "C:\\s\\wg\\\xc3\xa4 b.kpt"}));
    EXPECT_EQ(paths("C:\\s\\wg\\"), paths("C:\\s\\wg"));
    EXPECT_EQ(paths("C:\\"), (std::vector<std::string>{"C:\\top.kpt"}));
    EXPECT_EQ(paths("C:\\s\\wg\\sub"), (std::vector<std::string>{"C:\\s\\wg\\sub\\c.kpt"}));
}

TEST_F(WindowsPathsTest, AFileStatusFollowsAReplacedFileAndItsSettling) {
    const std::string path = In("Data\\Sub\\Doc.kpt");
    std::int64_t now = cad::SettledFile::RealTimeNs();
    cad::SettledFile file([&] { return now; });
    EXPECT_FALSE(file.Unchanged(path));
    EXPECT_FALSE(file.Settled()); // changed just now
    EXPECT_TRUE(file.Unchanged(path));

    // The same size and, to the tick, maybe the same time: the file's number shows it.
    cad::ServerState(In("home")).Files().WriteFile(path, "CorvaneDocument 1\nVersion=4\n");
    EXPECT_FALSE(file.Unchanged(path));
    now += cad::SettledFile::SettledNs + 1'000'000'000;
    EXPECT_TRUE(file.Unchanged(path));
    EXPECT_TRUE(file.Settled());

    EXPECT_FALSE(file.Unchanged(In("Data\\Sub\\Missing.kpt")));
    EXPECT_FALSE(file.Settled());
}

} // namespace
