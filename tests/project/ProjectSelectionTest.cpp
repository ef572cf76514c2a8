// SPDX-License-Identifier: MIT
#include "project/ProjectSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "standin/StandInServer.h"
#include "support/PlatformApp.h"
#include "support/TestPorts.h"

using controls::ComboBox;
using controls::ListItem;
using controls::ListView;
using controls::StatusBar;
using platform::Answer;

namespace {

// Compared as a whole with the box's text, so the wording and the single carriage returns between
// the lines must match exactly.
const char *const SemiIsolatedHint =
    "You are running in Semi-Isolated mode.\r"
    "Please select the files from your server directory for check in/out operation.\r"
    "\r"
    "Hint:\r"
    "If you run Pennaroc from a users client machine, please backup and remove\r"
    "the local workspace data to access the server data. If you need to modify the\r"
    "client data, create a single user project file which points to the workspace.";

// Runs a step of the test's choosing whenever a box is shown, before it is answered.
class WatchedDialogs : public ScriptedDialogs {
  public:
    // Lets a test record the state at the moment a box appears, which can no longer be seen once
    // the choice has been handled.
    std::function<void()> OnBox;
    Answer MessageBox(const std::string &text, const std::string &title, platform::Buttons buttons,
                      platform::Icon icon) override {
        // Most tests set no step, and calling an empty std::function would throw.
        if (OnBox) {
            OnBox();
        }
        return ScriptedDialogs::MessageBox(text, title, buttons, icon);
    }
};

// The real server, except that listing the projects fails.
class ListingFailingServer : public cad::Server {
  public:
    // Works on the same home as the fixture's server, so a switch made through one is seen through
    // the other.
    explicit ListingFailingServer(const std::string &home) : real_(home) {}
    std::shared_ptr<cad::ServerDocument> OpenDocument(const std::string &path) override {
        return real_.OpenDocument(path);
    }
    cad::ReleaseRecord ReleaseInfo() override { return real_.ReleaseInfo(); }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override {
        // The manager is wrapped on each call, so callers cannot get at the real one and its
        // working list.
        return std::make_shared<Manager>(real_.ProjectManager());
    }
    std::string ReservationUser() override { return real_.ReservationUser(); }
    void SetReservationUser(const std::string &user) override { real_.SetReservationUser(user); }
    std::int32_t ProjectKind() override { return real_.ProjectKind(); }
    bool ServerSwitch() override { return real_.ServerSwitch(); }
    void SetServerSwitch(bool on) override { real_.SetServerSwitch(on); }

  private:
    class Manager : public cad::ProjectManager {
      public:
        explicit Manager(std::shared_ptr<cad::ProjectManager> real) : real_(std::move(real)) {}
        std::string ActiveProjectPath() override { return real_->ActiveProjectPath(); }
        void SetActiveProjectPath(const std::string &path) override {
            real_->SetActiveProjectPath(path);
        }
        void ListProjects(std::int32_t & /*count*/, std::vector<std::string> & /*paths*/) override {
            // Thrown before either output is touched. The number and the text come back in the box
            // that the listing test expects.
            throw platform::Failure(4712, "no listing");
        }
        void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                             std::vector<std::string> &folders) override {
            real_->ListSearchPaths(count, names, folders);
        }
        std::string WorkspacePath() override { return real_->WorkspacePath(); }

      private:
        std::shared_ptr<cad::ProjectManager> real_;
    };

    cad::StandInServer real_;
};

// The drop-down wired to the choice handling as the form wires it.
class ProjectSelectionTest : public ::testing::Test, controls::ComboBoxObserver {
  protected:
    ProjectSelectionTest() {
        ports.Dialogs = dialogs;
        session.Server = ports.CreateServer();
        // Observed before the list is filled. That sets off no choice, because filling selects
        // nothing.
        combo.AddObserver(this);
        shared = p.XmlProject(p.projects + "/shared.kpj", "Shared");
        semi = p.IniProject(p.projects + "/semi.kpj", "Semi-Isolated");
        kaverelXml = p.XmlProject(p.projects + "/kaverel.kpj", "Kaverel");
        kaverelIni = p.IniProject(p.projects + "/kaverel-ini.kpj", "Kaverel");
        // Comes after the projects are created, so they are listed. The entries are then the
        // default project at 0, shared at 1, semi at 2 and the two Kaverel projects at 3 and 4.
        FillProjectCombo(*session.Server, combo);
    }
    // The observer is taken off while both the drop-down and this object still exist.
    ~ProjectSelectionTest() override { combo.RemoveObserver(this); }

    void OnSelectionChanged() override {
        // Counts the changes made by the program as well as those made by a test, so a put-back
        // shows up as one more.
        ++choices;
        // Putting the drop-down back changes its selection and so enters this method again from
        // within ChooseProject. The flag lives in the fixture and is shared by both calls, which
        // is how the inner one knows that it has nothing to do.
        ChooseProject(ports, session, {combo, list, statusBar, puttingBack});
    }
    // Compares exactly. The -1 for an unlisted path is also what ListIndex gives when nothing is
    // selected.
    int IndexOf(const std::string &path) const {
        for (int i = 0; i < combo.ListCount(); ++i) {
            if (combo.List(i) == path) {
                return i;
            }
        }
        return -1;
    }
    void Choose(const std::string &path) { combo.SetListIndex(IndexOf(path)); }
    // Asks the platform home's server and not the session's, so it still answers when a test
    // replaces the latter.
    std::string ServerActive() const { return p.Server().ActiveProjectPath(); }

    PlatformApp p; // the platform home and its server settings
    std::shared_ptr<WatchedDialogs> dialogs = std::make_shared<WatchedDialogs>();
    // Must stay below p, as members are initialised in the order of their declaration and this one
    // uses its home.
    Ports ports = LocalTestPorts(p.home);
    Session session;
    ComboBox combo;
    ListView list;
    StatusBar statusBar{2};
    bool puttingBack = false;
    int choices = 0;
    std::string shared, semi, kaverelXml, kaverelIni;
};

} // namespace

TEST_F(ProjectSelectionTest, TheDropDownListsTheServersProjectsInOrderWithoutClearing) {
    ComboBox other;
    other.AddItem("kept");
    FillProjectCombo(*session.Server, other);
    // One entry that was there before and the five projects. This drop-down has no observer, so
    // nothing is activated.
    ASSERT_EQ(other.ListCount(), 6);
    const std::vector<std::string> expected = {"kept", p.DefaultProject(), shared,
                                               semi,   kaverelXml,         kaverelIni};
    for (int i = 0; i < other.ListCount(); ++i) {
        EXPECT_EQ(other.List(i), expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(other.ListIndex(), -1);
}

TEST_F(ProjectSelectionTest, SelectingAPathTakesItsEntryOrTheFirst) {
    struct Case {
        const char *Name;
        std::string Path;
        int Index;
    };
    std::string upper = shared;
    // The file name shared.kpj has ten characters, and the first six of them are replaced, so the
    // path differs from a listed one by letter case alone.
    upper.replace(upper.size() - 10, 6, "SHARED");
    const Case cases[] = {
        {"listed", semi, 2},
        {"not listed", p.projects + "/elsewhere.kpj", 0},
        {"other letter case", upper, 0},
        {"empty", "", 0},
    };
    // Without an observer, so that only the selection is tested and no project is switched.
    ComboBox unwired;
    FillProjectCombo(*session.Server, unwired);
    for (const Case &c : cases) {
        // Starts each case from an entry that none of them expects, so an unchanged selection
        // cannot pass.
        unwired.SetListIndex(4);
        SelectProjectInCombo(*session.Server, c.Path, unwired);
        EXPECT_EQ(unwired.ListIndex(), c.Index) << c.Name;
        EXPECT_EQ(SelectedComboText(unwired), unwired.List(c.Index)) << c.Name;
    }

    ComboBox empty;
    // With no entry there is no first one to fall back on: the index stays at -1 and the text is
    // empty.
    SelectProjectInCombo(*session.Server, shared, empty);
    EXPECT_EQ(empty.ListIndex(), -1);
    EXPECT_EQ(SelectedComboText(empty), "");
}

TEST_F(ProjectSelectionTest, AnUnlistedPathMakesTheFirstEntryCurrentAndActive) {
    Choose(shared);
    // Drops the count of the choice made for the setup, so that only the fall-back to the first
    // entry is counted.
    choices = 0;
    SelectProjectInCombo(*session.Server, p.projects + "/elsewhere.kpj", combo);
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(session.CurrentProjectPath, p.DefaultProject());
    EXPECT_EQ(ServerActive(), p.DefaultProject());
    EXPECT_EQ(session.ProjectKindName, "Single User");
}

TEST_F(ProjectSelectionTest, ChoosingAProjectActivatesItAndShowsItsMode) {
    // Set before the choice, because the choice is what copies the name into the status bar.
    session.CurrentReservationUser = "erin";
    Choose(shared);
    EXPECT_EQ(session.CurrentProjectPath, shared);
    EXPECT_EQ(ServerActive(), shared);
    EXPECT_EQ(session.ProjectKindName, "Shared");
    EXPECT_EQ(statusBar.Panels(1).Text, "User name: erin");
    EXPECT_EQ(statusBar.Panels(2).Text, "Multi-User mode: Shared");
    EXPECT_TRUE(dialogs->Shown.empty());
}

TEST_F(ProjectSelectionTest, SemiIsolatedHintComesAfterTheSwitchAndBeforeTheStatusBar) {
    std::string activeAtHint, panelAtHint;
    // Both values are taken while the box is open: the server already has the new project, and the
    // panel is still empty.
    dialogs->OnBox = [&] {
        activeAtHint = ServerActive();
        panelAtHint = statusBar.Panels(2).Text;
    };
    dialogs->QueueAnswer(Answer::OK);
    Choose(semi);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Text, SemiIsolatedHint);
    EXPECT_EQ(dialogs->Shown[0].Title, "Corvane Pennaroc");
    EXPECT_EQ(dialogs->Shown[0].Buttons, platform::Buttons::OK);
    EXPECT_EQ(dialogs->Shown[0].Icon, platform::Icon::Information);
    EXPECT_EQ(activeAtHint, semi);
    EXPECT_EQ(panelAtHint, "");
    EXPECT_EQ(session.ProjectKindName, "Semi-Isolated");
    // For this kind the panel shows Pennaroc, while the session keeps the kind's own name.
    EXPECT_EQ(statusBar.Panels(2).Text, "Multi-User mode: Pennaroc");
}

TEST_F(ProjectSelectionTest, NoHintForSemiIsolatedWithoutCheckout) {
    const std::string noCheckout =
        p.XmlProject(p.projects + "/nocheckout.kpj", "Semi-Isolated no checkout");
    // The project was created after the drop-down was filled, so it has to be added by hand to be
    // chosen.
    combo.AddItem(noCheckout);
    Choose(noCheckout);
    EXPECT_TRUE(dialogs->Shown.empty());
    // This kind's name begins with Semi-Isolated too, so the hint must depend on the whole kind
    // and not on the start of its name.
    EXPECT_EQ(statusBar.Panels(2).Text, "Multi-User mode: Semi-Isolated no checkout");
}

TEST_F(ProjectSelectionTest, AKaverelProjectIsRefusedInEitherForm) {
    for (const std::string &kaverel : {kaverelXml, kaverelIni}) {
        // Each pass starts from a named project. Otherwise the second would begin on the default
        // one, where the first ended, and the reset could not be seen.
        Choose(shared);
        dialogs->Shown.clear();
        dialogs->QueueAnswer(Answer::OK);
        Choose(kaverel);
        ASSERT_EQ(dialogs->Shown.size(), 1u) << kaverel;
        EXPECT_EQ(dialogs->Shown[0].Text, "Pennaroc can not be used for Kaverel projects.");
        EXPECT_EQ(dialogs->Shown[0].Icon, platform::Icon::Information);
        // The server was reset: it reports its default project, and everything follows it.
        EXPECT_EQ(p.ServerSetting("ActiveProject"), "") << kaverel;
        EXPECT_EQ(combo.ListIndex(), 0) << kaverel;
        EXPECT_EQ(session.CurrentProjectPath, p.DefaultProject()) << kaverel;
        EXPECT_EQ(session.ProjectKindName, "Single User") << kaverel;
        EXPECT_EQ(statusBar.Panels(2).Text, "Multi-User mode: Pennaroc") << kaverel;
    }
}

TEST_F(ProjectSelectionTest, AChoiceWhileTheListHasRowsOnlyPutsTheDropDownBack) {
    Choose(shared);
    // A trap for the status bar: had the choice been carried out, panel 1 would show this name. It
    // keeps the empty name from the first choice.
    session.CurrentReservationUser = "changed since";
    // A single row, even an empty one, is enough to block the switch.
    list.AddRows({ListItem{}});
    Choose(semi);
    EXPECT_EQ(combo.ListIndex(), IndexOf(shared));
    EXPECT_EQ(session.CurrentProjectPath, shared);
    EXPECT_EQ(ServerActive(), shared);
    EXPECT_EQ(statusBar.Panels(1).Text, "User name: ");
    EXPECT_TRUE(dialogs->Shown.empty());
}

TEST_F(ProjectSelectionTest, ARefusedProjectLeavesEverythingOnTheActiveOne) {
    Choose(shared);
    // Removed after the drop-down was filled, so the entry can still be chosen but its file cannot
    // be opened.
    std::filesystem::remove(semi);
    dialogs->QueueAnswer(Answer::OK);
    Choose(semi);
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Text.rfind("Error 53\r", 0), 0u) << dialogs->Shown[0].Text;
    EXPECT_NE(dialogs->Shown[0].Text.find(semi), std::string::npos);
    EXPECT_EQ(ServerActive(), shared);
    EXPECT_EQ(combo.ListIndex(), IndexOf(shared));
    EXPECT_EQ(session.CurrentProjectPath, shared);
    EXPECT_EQ(session.ProjectKindName, "Shared");
    EXPECT_EQ(statusBar.Panels(2).Text, "Multi-User mode: Shared");
    // The failure has been shown and must not stay behind in the session for later code to find.
    EXPECT_FALSE(session.Err.Pending());
}

TEST_F(ProjectSelectionTest, PuttingBackAfterARefusalShowsOnlyTheFailure) {
    dialogs->QueueAnswer(Answer::OK); // the hint for the project chosen first
    Choose(semi);
    std::filesystem::remove(shared);
    // Clears the hint of the setup, so that the one box asserted below is the failure.
    dialogs->Shown.clear();
    choices = 0;
    dialogs->QueueAnswer(Answer::OK);

    Choose(shared);

    // No Semi-Isolated hint again for the project the drop-down went back to.
    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Text.rfind("Error 53\r", 0), 0u) << dialogs->Shown[0].Text;
    EXPECT_EQ(choices, 2); // the choice, and the put-back, which does nothing
    EXPECT_EQ(combo.ListIndex(), IndexOf(semi));
    EXPECT_EQ(ServerActive(), semi);
    EXPECT_EQ(session.CurrentProjectPath, semi);
    EXPECT_EQ(session.ProjectKindName, "Semi-Isolated");
    EXPECT_EQ(statusBar.Panels(2).Text, "Multi-User mode: Pennaroc");
    // Exactly one answer was queued for the failing choice, and it was used.
    EXPECT_TRUE(dialogs->AllUsed());
}

TEST_F(ProjectSelectionTest, AListingFailureIsShownOnceAndTheDropDownGoesBack) {
    Choose(shared);
    // Added only after shared was chosen, since rows would have blocked that choice. They send the
    // next one straight to the put-back, which is where the listing fails.
    list.AddRows({ListItem{}});
    // Swapped in late because the fixture needs a working listing to fill the drop-down.
    session.Server = std::make_shared<ListingFailingServer>(p.home);
    dialogs->QueueAnswer(Answer::OK);

    Choose(semi);

    ASSERT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(dialogs->Shown[0].Text, "Error 4712\rno listing");
    // The drop-down goes back although the server could not list its projects.
    EXPECT_EQ(combo.ListIndex(), IndexOf(shared));
    EXPECT_EQ(session.CurrentProjectPath, shared);
    EXPECT_EQ(session.ProjectKindName, "Shared");
    EXPECT_EQ(ServerActive(), shared);
    EXPECT_TRUE(dialogs->AllUsed());
}

TEST_F(ProjectSelectionTest, KindNamesAndCodesOutsideTheTable) {
    struct Case {
        std::int32_t Code;
        const char *Before;
        const char *After;
    };
    // The five codes from 36353 to 36357 each have a name. For others the name passed in stays:
    // 36358 leaves Shared as it was, and 36352, just below the range, leaves an empty name empty.
    const Case cases[] = {
        {36353, "", "Single User"},   {36354, "", "Shared"},
        {36355, "", "Semi-Isolated"}, {36356, "", "Semi-Isolated no checkout"},
        {36357, "", "Kaverel"},       {36352, "", ""},
        {36358, "Shared", "Shared"},  {0, "Kaverel", "Kaverel"},
    };
    for (const Case &c : cases) {
        session.ProjectKindName = c.Before;
        // The name is passed by reference and also returned, so the result and the session's field
        // must agree.
        EXPECT_EQ(MultiUserModeName(session.ProjectKindName, c.Code), c.After) << c.Code;
        EXPECT_EQ(session.ProjectKindName, c.After) << c.Code;
    }
}

TEST_F(ProjectSelectionTest, FirstProjectFolderIsTheFirstWorkgroupFolder) {
    // The default project gives no workgroup folder, and the answer is then an empty string and
    // not a failure.
    EXPECT_EQ(FirstProjectFolder(*session.Server), "");
    const std::string withPaths = p.projects + "/paths.kpj";
    WriteTestFile(withPaths, "[Project Defaults]\r\nMultiUser=Shared\r\n"
                             "[Workgroup Search Paths]\r\nfirst=/data/one\r\nsecond=/data/two\r\n");
    // Sets the active project in the server's settings directly, past the drop-down, and the
    // server created earlier takes it up on the next question.
    p.SetServerSetting("ActiveProject", withPaths);
    // The file lists two folders, and the one written first is taken.
    EXPECT_EQ(FirstProjectFolder(*session.Server), "/data/one");
}
