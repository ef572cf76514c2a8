// SPDX-License-Identifier: MIT
// The temporary project's cases that need what Linux has and Wine has not: folders without
// write rights and file modes (Wine ignores access lists), symbolic links (Wine 8 makes none),
// and the admin tool's demo projects with the stand-in server.
#include <sys/stat.h>

#include <cstdlib>

#include "project/TemporaryProjectFixture.h"
#include "standin/StandInServer.h"

namespace {

TEST_F(TemporaryProject, ALinkInACopysPlaceIsNeverTakenOver) {
    ExpectNotTakenOver(
        {{"LinkInTheFirstCopysPlace", "P/Temp$$$00.kpj", InTheWayCase::Link, false}});
}

TEST_F(TemporaryProject, DeleteTempProjectDeletesALinkNotItsTarget) {
    ExpectDeleted({{"Link", "Temp$$$00.kpj", DeleteCase::Link, true}});
}

TEST_F(TemporaryProject, OnlyTheFirstOfSeveralFailuresIsShown) {
    const std::string included = Write("Lib/L.kpj", XmlProject("Single User", "", "LibWS"));
    const std::string chosen = Write("P/P.kpj", XmlProject("Semi-Isolated", included, "WS"));
    // The second copy would fail as well.
    for (const char *folder : {"P", "Lib"})
        ASSERT_EQ(::chmod((temp / folder).c_str(), 0555), 0);
    dialogs->QueueAnswer(platform::Answer::OK);

    std::string first, second;
    const auto failure = PrepareReservationProject(ports, session, chosen, first, second);

    for (const char *folder : {"P", "Lib"})
        ::chmod((temp / folder).c_str(), 0755);
    const std::string text = platform::StandardErrorText(70) + ": " + (temp / "P/Temp$$$00.kpj");
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Text, PermissionBox("<Process>", text));
    EXPECT_EQ(dialogs->Shown[0].Title, "Corvane Pennaroc");
    EXPECT_EQ(dialogs->Shown[0].Icon, platform::Icon::Critical);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text(), text);
    EXPECT_FALSE(session.Err.Pending());
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
    EXPECT_EQ(Active(), chosen);
}

// A copy is readable by whom its original is: a private project does not become readable
// by everyone through its copy.
TEST_F(TemporaryProject, CopiesHaveTheModesOfTheirOriginals) {
    const std::string included = Write("Lib/L.kpj", XmlProject("Single User", "", "LibWS"));
    const std::string chosen = Write("P/P.kpj", XmlProject("Semi-Isolated", included, "WS"));
    ASSERT_EQ(::chmod(chosen.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(included.c_str(), 0640), 0);

    std::string first, second;
    ASSERT_FALSE(PrepareReservationProject(ports, session, chosen, first, second));

    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(second.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TemporaryProject, EachDemoProjectBecomesASharedTemporaryProjectAndLeavesNothingBehind) {
    const std::string demo = temp / "demo";
    const std::string command =
        "'" PENNAROC_ADMIN "' --home '" + home + "' demo '" + demo + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    session.Server = std::make_shared<cad::StandInServer>(home);
    std::int32_t count = 0;
    std::vector<std::string> projects;
    session.Server->ProjectManager()->ListProjects(count, projects);
    ASSERT_EQ(count, 5); // the default project, then the four demo projects
    const auto before = FilesBelow(demo);

    int included = 0;
    for (std::int32_t i = 1; i < count; ++i) {
        SCOPED_TRACE(projects[i]);
        ClearActiveProject(session);
        std::string first, second;
        PrepareReservationProject(ports, session, projects[i], first, second);
        Activate(first);
        EXPECT_EQ(session.Server->ProjectKind(), cad::KindShared);
        EXPECT_EQ(SearchPath("Pennaroc_WS").empty(), false);
        if (!second.empty()) {
            ++included;
            Activate(second);
            EXPECT_EQ(session.Server->ProjectKind(), cad::KindShared);
        }
        Activate(projects[i]);
        DeleteTempProject(files, first);
        DeleteTempProject(files, second);
        EXPECT_EQ(FilesBelow(demo), before);
    }
    EXPECT_EQ(included, 2);
    EXPECT_TRUE(dialogs->Shown.empty());
}

} // namespace
