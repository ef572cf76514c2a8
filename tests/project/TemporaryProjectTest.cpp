// SPDX-License-Identifier: MIT
#include "project/TemporaryProject.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#include "project/ProjectFilesINI.h"
#include "project/ProjectFilesXML.h"
#include "project/ReadWriteINIFile.h"
#include "project/TemporaryProjectFixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the preparation of a reservation project on real files and checks the copies, the untouched
// originals, the reported failure and the boxes shown. A typical case writes a chosen project and
// perhaps an included one, prepares them, then activates a copy on the session's server or reads
// its INI entries to see what was written. The first copy lies beside the chosen project and the
// second beside the included one. Session, dialogs and temporary folder come from the fixture, and
// two tests swap the session's server for one that refuses paths. The last test covers deleting
// the copies.
enum class SecondCopy {
    None,        // no included project
    Shared,      // the server reports the copy as Shared
    Unchanged,   // byte for byte the included project (an INI file edited in XML form)
    IniKeyAdded, // "MultiUser=Shared" written into it (an XML file edited in INI form)
};

// One row of input files and expected results. The chosen content is expanded before it is
// written, the included content is not, so an "@" there would stay as it is.
struct PreparationCase {
    const char *name;
    std::string chosen;   // relative to the temporary folder
    std::string content;  // "@" stands for the temporary folder
    std::string included; // relative, "" when none
    std::string includedContent;
    SecondCopy second;
    std::string workspace; // the folder of Pennaroc_WS afterwards, relative
};

class TemporaryProjectCopies : public TemporaryProject,
                               public ::testing::WithParamInterface<PreparationCase> {
  protected:
    // The table is built before a temporary folder exists, so absolute paths in it are filled in
    // here: with the folder /tmp/x, "@/Lib/L.kpj" becomes "/tmp/x/Lib/L.kpj".
    std::string Expand(std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, temp.Path());
        return text;
    }
};

// Checks the state the preparation leaves first, and then activates the copies, because activating
// changes what the server reports.
TEST_P(TemporaryProjectCopies, AreSharedWithTheWorkspaceAsWorkgroupPathAndLeaveTheOriginals) {
    const PreparationCase &c = GetParam();
    const std::string chosen = Write(c.chosen, Expand(c.content));
    const std::string included = c.included.empty() ? "" : Write(c.included, c.includedContent);
    const std::string chosenBytes = ReadTestFile(chosen);
    const std::string includedBytes = included.empty() ? "" : ReadTestFile(included);
    // The form of the chosen project decides how the path of the included project is read back
    // from the first copy below.
    const bool xmlForm = IsXmlProjectFile(files, xml, chosen);

    std::string first, second;
    PrepareReservationProject(ports, session, chosen, first, second);

    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_FALSE(session.Err.Pending()) << session.Err.Description;
    // The label of the last step stays set after a success too.
    EXPECT_EQ(session.ErrorModule, "<Process>");
    // Has to come before the first copy is activated: the preparation itself leaves the chosen
    // project active.
    EXPECT_EQ(Active(), chosen);
    EXPECT_EQ(first, fs::path(chosen).parent_path() / "Temp$$$00.kpj");
    EXPECT_EQ(ReadTestFile(chosen), chosenBytes);

    Activate(first);
    // The kind, the workspace and the search paths are answers about the active project, so they
    // describe the copy from here on.
    EXPECT_EQ(session.Server->ProjectKind(), cad::KindShared);
    // The copy has no workspace of its own; the folder of the original is found under a search
    // path instead, checked next.
    EXPECT_EQ(session.Server->ProjectManager()->WorkspacePath(), "");
    // Joined as the server joins it: an absolute workspace stays as it is (on Windows on the
    // drive of the temporary folder).
    const fs::path workspace = fs::path(temp.Path()) / c.workspace;
    // The expected folder is resolved against the project's folder: "../WS" in Projects/P.kpj
    // gives WS directly below the temporary folder.
    EXPECT_EQ(SearchPath("Pennaroc_WS"), workspace.lexically_normal().string());

    if (c.second == SecondCopy::None) {
        EXPECT_EQ(second, "");
        return;
    }
    // The copy goes beside the included project, not the chosen one: for Lib/L.kpj it is
    // Lib/Temp$$$01.kpj.
    EXPECT_EQ(second, fs::path(included).parent_path() / "Temp$$$01.kpj");
    // The first copy must point at the second copy, no longer at the included project.
    EXPECT_EQ(xmlForm ? XmlIncludedProject(files, xml, first) : IniIncludedProject(profile, first),
              second);
    EXPECT_EQ(ReadTestFile(included), includedBytes);
    // The included copy is edited in the form of the chosen project, whatever its own form is.
    // Equal forms give a shared project, an INI file below an XML project stays as it was, and an
    // XML file below an INI project gains an INI key.
    switch (c.second) {
    case SecondCopy::Shared:
        Activate(second);
        EXPECT_EQ(session.Server->ProjectKind(), cad::KindShared);
        break;
    case SecondCopy::Unchanged:
        EXPECT_EQ(ReadTestFile(second), includedBytes);
        break;
    case SecondCopy::IniKeyAdded:
        EXPECT_EQ(ReadIniValue(profile, "Project Defaults", "MultiUser", second), "Shared");
        break;
    // Left above already; the case is here so that the switch names every value.
    case SecondCopy::None:
        break;
    }
}

// The rows combine both forms with relative, absolute and backslash paths. In the last one the
// value "ws=1" holds an equals sign itself, so the entry must be split at the first one. The case
// name becomes part of the test name and must therefore be unique and made of characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Projects, TemporaryProjectCopies,
    ::testing::Values(
        PreparationCase{"XmlIncludingXmlRelativeElsewhere", "Projects/P.kpj",
                        XmlProject("Semi-Isolated", "..\\Lib\\L.kpj", ".\\WS"), "Lib/L.kpj",
                        XmlProject("Single User", "", ".\\LibWS"), SecondCopy::Shared,
                        "Projects/WS"},
        PreparationCase{"XmlWithoutIncluded", "Projects/P.kpj", XmlProject("Kaverel", "", "../WS"),
                        "", "", SecondCopy::None, "WS"},
        PreparationCase{"XmlIncludingInTheSameFolder", "Projects/P.kpj",
                        XmlProject("Single User", "@/Projects/L.kpj", "WS"), "Projects/L.kpj",
                        XmlProject("Semi-Isolated", "", "."), SecondCopy::Shared, "Projects/WS"},
        PreparationCase{"IniIncludingIni", "Projects/P.kpj",
                        IniProject("Semi-Isolated", "@/Lib/L.kpj", ".\\"), "Lib/L.kpj",
                        IniProject("Single User", "", ".\\"), SecondCopy::Shared, "Projects"},
        PreparationCase{"XmlIncludingIni", "Projects/P.kpj",
                        XmlProject("Shared", "@/Lib/L.kpj", "/srv/ws"), "Lib/L.kpj",
                        IniProject("Single User", "", ".\\"), SecondCopy::Unchanged, "/srv/ws"},
        PreparationCase{"IniIncludingXml", "Projects/P.kpj",
                        IniProject("Semi-Isolated", "../Lib/L.kpj", "ws=1"), "Lib/L.kpj",
                        XmlProject("Single User", "", "."), SecondCopy::IniKeyAdded,
                        "Projects/ws=1"}),
    [](const auto &info) { return std::string(info.param.name); });

// The rows for the second copy expect a first one, as that is written before the second is tried.
TEST_F(TemporaryProject, AFileInACopysPlaceIsNeverTakenOver) {
    ExpectNotTakenOver({
        {"EarlierFirstCopy", "P/Temp$$$00.kpj", InTheWayCase::Writable, false},
        {"ReadOnlyEarlierFirstCopy", "P/Temp$$$00.kpj", InTheWayCase::ReadOnly, false},
        {"EarlierSecondCopy", "Lib/Temp$$$01.kpj", InTheWayCase::Writable, true},
        {"ReadOnlyEarlierSecondCopy", "Lib/Temp$$$01.kpj", InTheWayCase::ReadOnly, true},
    });
}

// A project manager that refuses what it is told to refuse with a permission failure.
class RefusingManager : public cad::ProjectManager {
  public:
    // Refuses an empty path, which is the request to clear the active project; the flag below
    // refuses the other paths. They are separate so that a test can let one succeed and the other
    // fail.
    bool refuseClear = false;
    bool refuseProject = false;
    std::string active = "/server/default.kpj";

    std::string ActiveProjectPath() override { return active; }
    void SetActiveProjectPath(const std::string &path) override {
        // Raises before the assignment, so a refused call leaves the active project as it was. An
        // accepted empty path goes back to the default project.
        if (path.empty() ? refuseClear : refuseProject)
            platform::Raise(platform::ErrPermissionDenied, path);
        active = path.empty() ? "/server/default.kpj" : path;
    }
    void ListProjects(std::int32_t &count, std::vector<std::string> &paths) override {
        paths = {active};
        count = 1;
    }
    void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                         std::vector<std::string> &folders) override {
        names.clear();
        folders.clear();
        count = 0;
    }
    std::string WorkspacePath() override { return {}; }
};

// Gives fixed answers except through its manager, which a test keeps hold of to set the refusals.
class RefusingServer : public cad::Server {
  public:
    std::shared_ptr<RefusingManager> manager = std::make_shared<RefusingManager>();

    std::shared_ptr<cad::ServerDocument> OpenDocument(const std::string &path) override {
        // Leaves the function by raising, so there is no document to return.
        platform::Raise(platform::ErrFileNotFound, path);
    }
    cad::ReleaseRecord ReleaseInfo() override { return {12, "R2008"}; }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override { return manager; }
    std::string ReservationUser() override { return "user"; }
    void SetReservationUser(const std::string &) override {}
    std::int32_t ProjectKind() override { return cad::KindSingleUser; }
    bool ServerSwitch() override { return false; }
    void SetServerSwitch(bool) override {}
};

// Activating the chosen project fails before a copy is made, and a permission failure is the kind
// that is shown in a box.
TEST_F(TemporaryProject, RefusedProjectGivesTheAdjustBoxAndCopiesNothing) {
    auto server = std::make_shared<RefusingServer>();
    server->manager->refuseProject = true;
    session.Server = server;
    const std::string chosen = Write("P.kpj", XmlProject("Semi-Isolated", "", "WS"));
    // Queued beforehand, because the box asks for its answer during the preparation.
    dialogs->QueueAnswer(platform::Answer::OK);

    // Filled with text so that strings left alone can be told from strings that were cleared.
    std::string first = "first as passed", second = "second as passed";
    PrepareReservationProject(ports, session, chosen, first, second);

    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Text,
              PermissionBox("<Adjust>", platform::StandardErrorText(70) + ": " + chosen));
    EXPECT_EQ(first, "first as passed");
    EXPECT_EQ(second, "second as passed");
    EXPECT_FALSE(fs::exists(temp / "Temp$$$00.kpj"));
}

// The failed clearing neither throws nor stays pending in the session.
TEST_F(TemporaryProject, ClearActiveProjectIgnoresAndClearsAServerFailure) {
    auto server = std::make_shared<RefusingServer>();
    server->manager->refuseClear = true;
    server->manager->active = "/p/P.kpj";
    session.Server = server;

    EXPECT_NO_THROW(ClearActiveProject(session));
    EXPECT_FALSE(session.Err.Pending());
    // The refused clearing left the old project active, and that is what the server still reports.
    EXPECT_EQ(ResetActiveProject(session), "/p/P.kpj");
}

// The list is read before anything is activated, so its first entry is the project the server
// falls back to.
TEST_F(TemporaryProject, ResetActiveProjectGivesWhatTheServerReportsAfterClearing) {
    std::int32_t count = 0;
    std::vector<std::string> projects;
    session.Server->ProjectManager()->ListProjects(count, projects);
    // An assertion, since the first entry is indexed below.
    ASSERT_GE(count, 1);
    Activate(Write("P.kpj", XmlProject("Shared", "", "WS")));

    EXPECT_EQ(ResetActiveProject(session), projects[0]);
}

// The label names the step in which the preparation stopped; together with the first copy it shows
// how far it came.
struct SilentFailureCase {
    const char *name;
    std::string content; // of P.kpj; "" for no file
    const char *label;
    bool firstCopy; // Temp$$$00.kpj was made
};

class TemporaryProjectSilentFailures : public TemporaryProject,
                                       public ::testing::WithParamInterface<SilentFailureCase> {};

// Failures other than permission failures end the preparation without a box.
TEST_P(TemporaryProjectSilentFailures, EndThePreparationWithoutABox) {
    const SilentFailureCase &c = GetParam();
    // Built without writing, so that the row without content passes a path where no file exists.
    const std::string chosen = temp / "P.kpj";
    if (!c.content.empty())
        Write("P.kpj", c.content);

    std::string first, second;
    EXPECT_TRUE(PrepareReservationProject(ports, session, chosen, first, second));

    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_FALSE(session.Err.Pending());
    EXPECT_EQ(session.ErrorModule, c.label);
    EXPECT_EQ(fs::exists(temp / "Temp$$$00.kpj"), c.firstCopy);
    // The path is handed back exactly when the copy was made, so a caller can delete it even after
    // a failure.
    EXPECT_EQ(first.empty(), !c.firstCopy);
    EXPECT_EQ(second, "");
    // The included projects of the rows are named relative to the same folder, so a second copy
    // would appear here.
    EXPECT_FALSE(fs::exists(temp / "Temp$$$01.kpj"));
    if (!c.content.empty()) {
        EXPECT_EQ(ReadTestFile(chosen), c.content);
    }
}

// A missing chosen project fails on activation, before any copy. The other rows fail while the
// copies are being worked on, when the first one is already on disk.
INSTANTIATE_TEST_SUITE_P(
    Preparations, TemporaryProjectSilentFailures,
    ::testing::Values(
        SilentFailureCase{"MissingProject", "", "<Adjust>", false},
        SilentFailureCase{"MissingIncludedProject", XmlProject("Shared", "Missing.kpj", "WS"),
                          "<Process>", true},
        SilentFailureCase{"XmlProjectTypeWithoutContent", XmlProject("", "L.kpj", "WS"),
                          "<Process>", true},
        SilentFailureCase{"IniWorkspaceWithoutEntries",
                          "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n[Included Path File]"
                          "\r\nIncluded Pathfile=L.kpj\r\n[Workspace]\r\n",
                          "<Process>", true}),
    [](const auto &info) { return std::string(info.param.name); });

// The section holds just a comment line, so there is no folder to carry over. Unlike the similar
// row above, this project includes no other, and its copy is still made shared.
TEST_F(TemporaryProject, IniCopyWithoutWorkspaceEntriesIsSharedAndKeepsItsSection) {
    const std::string chosen = Write("P.kpj", "[Project Defaults]\r\nMultiUser=Semi-Isolated\r\n"
                                              "[Workspace]\r\n; no entry\r\n");
    std::string first, second;
    PrepareReservationProject(ports, session, chosen, first, second);

    EXPECT_EQ(ReadIniValue(profile, "Project Defaults", "MultiUser", first), "Shared");
    EXPECT_NE(ReadTestFile(first).find("[Workspace]"), std::string::npos);
    EXPECT_EQ(ReadIniValue(profile, "Workgroup Search Paths", "Pennaroc_WS", first), "");
}

// A chosen or included project with a temporary name is refused before anything is written:
// the first copy would otherwise overwrite an included "Temp$$$00.kpj" beside the chosen one.
TEST_F(TemporaryProject, AProjectWithATemporaryNameIsRefusedBeforeAnyFileIsWritten) {
    struct Case {
        const char *chosen;
        const char *included; // "" when none
        const char *refused;
    };
    // The names are refused for the chosen and for the included project, in the same folder or
    // another. The fourth row is the one where the first copy would land on the included project.
    const Case cases[] = {
        {"P/Temp$$$00.kpj", "", "P/Temp$$$00.kpj"},
        {"P/Temp$$$01.kpj", "", "P/Temp$$$01.kpj"},
        {"P/P.kpj", "Lib/Temp$$$01.kpj", "Lib/Temp$$$01.kpj"},
        {"P/P.kpj", "P/Temp$$$00.kpj", "P/Temp$$$00.kpj"},
        {"P/P.kpj", "P/Temp$$$01.kpj", "P/Temp$$$01.kpj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " including " + c.included);
        // Both trees go, so that the snapshots hold nothing from the case before.
        fs::remove_all(temp / "P");
        fs::remove_all(temp / "Lib");
        const std::string included =
            *c.included ? Write(c.included, XmlProject("Shared", "", "WS")) : "";
        const std::string chosen = Write(c.chosen, XmlProject("Semi-Isolated", included, "WS"));
        // Lib exists only when the included project lies there, and iterating over a missing
        // folder throws. The two trees share no paths, so the merge loses no entry.
        const auto projectFiles = [&] {
            auto files = FilesBelow(temp / "P");
            if (fs::exists(temp / "Lib"))
                files.merge(FilesBelow(temp / "Lib"));
            return files;
        };
        // Taken after the projects are written and before the run, so a difference can come only
        // from the preparation.
        const auto before = projectFiles();
        std::vector<std::string> created;

        std::string first, second;
        const auto failure =
            PrepareReservationProject(ports, session, chosen, first, second,
                                      [&](const std::string &path) { created.push_back(path); });

        ASSERT_TRUE(failure);
        // The message names the offending file, which may be the included one: P/P.kpj including
        // P/Temp$$$00.kpj is refused with the latter path.
        EXPECT_EQ(failure->Text(),
                  "A project file with a temporary name cannot be the project of a reservation "
                  "run: " +
                      (temp / c.refused));
        EXPECT_EQ(projectFiles(), before);
        EXPECT_EQ(first, "");
        EXPECT_EQ(second, "");
        EXPECT_TRUE(created.empty());
        EXPECT_TRUE(dialogs->Shown.empty());
    }
}

class TemporaryProjectBadInput : public TemporaryProject,
                                 public ::testing::WithParamInterface<const char *> {};

// Says nothing about whether the preparation succeeds on such files, just what must hold either
// way: original unchanged, no box, no pending error.
TEST_P(TemporaryProjectBadInput, NeverChangesTheChosenProjectFile) {
    const std::string chosen = Fixture(GetParam(), "Projects/P.kpj");
    // Lies beside the project, so a reader that followed a reference to it would carry its text
    // into the copy.
    Write("Projects/secret.txt", "SECRET CONTENT");
    const std::string bytes = ReadTestFile(chosen);

    std::string first, second;
    PrepareReservationProject(ports, session, chosen, first, second);

    EXPECT_EQ(ReadTestFile(chosen), bytes);
    EXPECT_TRUE(dialogs->Shown.empty());
    EXPECT_FALSE(session.Err.Pending());
    // The path is empty when no copy was made, and an empty path does not exist.
    if (fs::exists(first)) {
        EXPECT_EQ(ReadTestFile(first).find("SECRET"), std::string::npos);
    }
    // Called without asking whether the copies exist, so empty paths must be accepted here.
    DeleteTempProject(files, first);
    DeleteTempProject(files, second);
    EXPECT_FALSE(fs::exists(temp / "Projects/Temp$$$00.kpj"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TemporaryProjectBadInput,
                         ::testing::Values("Empty.kpj", "Binary.kpj", "Truncated.kpj",
                                           "ExternalEntity.kpj", "TextBeforeElement.kpj",
                                           "NulAfterElement.kpj", "IniForm.kpj"),
                         [](const auto &info) {
                             // The name is cut at the dot, which a test name may not contain:
                             // "Empty.kpj" gives "Empty".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// Nine megabytes: Wine's MSXML refuses a document of ten million characters or more.
TEST_F(TemporaryProject, LargeProjectFileIsCopiedAndConverted) {
    // 9 * 1024 * 1024 is 9437184 characters, which leaves room for the markup below that limit.
    const std::string big(9 * 1024 * 1024, 'x');
    const std::string chosen =
        Write("P.kpj", "<Project><ProjectType>Semi-Isolated</ProjectType><Big>" + big +
                           "</Big><ProjectPath pathtype=\"Workspace\"><PathName>W</PathName>"
                           "<Path>WS</Path></ProjectPath></Project>");
    const std::string bytes = ReadTestFile(chosen);
    std::string first, second;
    PrepareReservationProject(ports, session, chosen, first, second);
    EXPECT_EQ(ReadTestFile(chosen), bytes);
    // Edited as XML, not taken for the INI form.
    EXPECT_TRUE(IsXmlProjectFile(files, xml, first));
    EXPECT_EQ(ReadIniValue(profile, "Project Defaults", "MultiUser", first), "");
    Activate(first);
    EXPECT_EQ(session.Server->ProjectKind(), cad::KindShared);
    EXPECT_EQ(SearchPath("Pennaroc_WS"), temp / "WS");
}

// Names are compared with their case, so "temp$$$00.kpj" stays. A read-only file and a folder stay
// even under a temporary name.
TEST_F(TemporaryProject, DeleteTempProjectDeletesOnlyTheTwoTemporaryNames) {
    ExpectDeleted({
        {"First", "Temp$$$00.kpj", DeleteCase::Regular, true},
        {"Second", "Temp$$$01.kpj", DeleteCase::Regular, true},
        {"LowerCase", "temp$$$00.kpj", DeleteCase::Regular, false},
        {"UpperCase", "TEMP$$$01.KPJ", DeleteCase::Regular, false},
        {"OtherName", "Temp$$$02.kpj", DeleteCase::Regular, false},
        {"Project", "P.kpj", DeleteCase::Regular, false},
        {"ReadOnly", "Temp$$$00.kpj", DeleteCase::ReadOnly, false},
        {"Folder", "Temp$$$01.kpj", DeleteCase::Folder, false},
    });
    // An empty path is what a preparation without copies hands back, so deleting it must do
    // nothing; so must a path in a folder that does not exist.
    EXPECT_NO_THROW(DeleteTempProject(files, ""));
    EXPECT_NO_THROW(DeleteTempProject(files, temp / "Missing/Temp$$$00.kpj"));
}

} // namespace
