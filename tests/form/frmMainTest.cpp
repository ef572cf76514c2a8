// SPDX-License-Identifier: MIT
#include "form/frmMain.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FormFixture.h"

namespace {

// Calls the form's click entries and walks its menu tree, then compares the state left behind. The
// gridlines rows run both commands from both start states. The menu test flattens the menu bar and
// the pop-up into one text, so a change of order, nesting, caption or shortcut shows up as a text
// difference. The info test reads the box from the scripted dialogs, whose answer has to be queued
// before the click.
struct GridCase {
    const char *Name;
    bool StartOn; // the state start-up leaves, or the other one
    // A pointer to member lets one test body run either command.
    void (frmMain::*Click)();
    bool ExpectOn;
};

class GridlinesTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridlinesTest, TicksFollowTheList) {
    const GridCase c = GetParam();
    FormFixture f;
    // The list and the two ticks are set separately, so the case starts from a consistent state
    // whatever the form's own start-up left; the click then has to bring the three into line.
    f.form.SetGridlines(c.StartOn);
    f.form.mnuGridlinesOn.SetChecked(c.StartOn);
    f.form.mnuGridlinesOff.SetChecked(!c.StartOn);

    (f.form.*c.Click)();

    EXPECT_EQ(f.form.ListViewFiles.GridLines(), c.ExpectOn);
    EXPECT_EQ(f.form.mnuGridlinesOn.Checked(), c.ExpectOn);
    EXPECT_EQ(f.form.mnuGridlinesOff.Checked(), !c.ExpectOn);
}

// The lambda names the cases, so a failure reads "OnWhileOn" and not a bare index. The names must
// stay unique and free of spaces and punctuation for the test library to accept them.
INSTANTIATE_TEST_SUITE_P(
    Clicks, GridlinesTest,
    ::testing::Values(GridCase{"OnWhileOn", true, &frmMain::mnuGridlinesOn_Click, true},
                      GridCase{"OffWhileOn", true, &frmMain::mnuGridlinesOff_Click, false},
                      GridCase{"OnWhileOff", false, &frmMain::mnuGridlinesOn_Click, true},
                      GridCase{"OffWhileOff", false, &frmMain::mnuGridlinesOff_Click, false}),
    [](const auto &info) { return std::string(info.param.Name); });

// Every item of the menu bar and the pop-up, with its caption and shortcut as the user sees
// them, and every clickable item bound to an entry.
TEST(frmMain, MenusHoldTheItemsInOrder) {
    FormFixture f;
    std::string seen;
    // One set serves the menu bar and the pop-up together, so a name used in both fails as well.
    // The names matter beyond this text: the window's actions are looked up by them.
    std::set<std::string> names;
    // The lambda receives itself as its first argument because it cannot refer to itself by name.
    // It writes a node before its children and indents by two spaces per level, so mnuGridlinesOn
    // at depth 2 gets four.
    auto walk = [&](auto &self, const MenuNode &node, int depth) -> void {
        seen += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.Item->Name() + " " +
                node.Item->Caption() +
                (node.Item->Shortcut().empty() ? "" : " [" + node.Item->Shortcut() + "]") + "\n";
        EXPECT_TRUE(names.insert(node.Item->Name()).second) << node.Item->Name();
        // A top-level menu is not a leaf even when it has no children. Leaves other than
        // separators need a click entry; separators and parents such as mnuGridlines must have
        // none.
        const bool leaf = node.Children.empty() && depth > 0;
        EXPECT_EQ(node.Click != nullptr, leaf && !node.Item->IsSeparator()) << node.Item->Name();
        for (const MenuNode &child : node.Children) {
            self(self, child, depth + 1);
        }
    };
    for (const MenuNode &menu : f.form.MenuBar()) {
        walk(walk, menu, 0);
    }
    // The pop-up's root is walked too, at depth 0, which is why pupmnuListView heads the last
    // block of the expected text.
    walk(walk, f.form.PopupMenu(), 0);

    EXPECT_EQ(seen, "mnuFile &File\n"
                    "  mnuNew &New [Ctrl+N]\n"
                    "  mnuOpen &Open...\n"
                    "  mnuSpacer1 -\n"
                    "  mnuReserveForUser Check Out for &User...\n"
                    "  mnuReserveSelectedFiles Check Out &selected files\n"
                    "  mnuUnreserveSelectedFiles Check &In selected files\n"
                    "  mnuSpacer2 -\n"
                    "  mnuSave &Save [Ctrl+S]\n"
                    "  mnuSaveAs Save &As...\n"
                    "  mnuSpacer3 -\n"
                    "  mnuExit &Exit\n"
                    "mnuEdit &Edit\n"
                    "  mnuDocumentsSearch &Find Corvane Documents... [Ctrl+F]\n"
                    "  mnuSpacer4 -\n"
                    "  mnuSelectAll Select All [Ctrl+A]\n"
                    "  mnuDeleteItems &Delete [Del]\n"
                    "  mnuSpacer5 -\n"
                    "  mnuStopDocumentsSearch St&op Documents Search\n"
                    "mnuView &View\n"
                    "  mnuGridlines Gridlines\n"
                    "    mnuGridlinesOn &On\n"
                    "    mnuGridlinesOff O&ff\n"
                    "  mnuFilter &Filter [Ctrl+Shift+F]\n"
                    "mnuHelp &?\n"
                    "  mnuInfo &Info...\n"
                    "pupmnuListView ListviewMenu\n"
                    "  pupmnuDeleteItems &Delete\n"
                    "  pupmnuSelectAll &Select all\n"
                    "  pupmnuSpacer1 -\n"
                    "  pupmnuReserve Check &Out\n"
                    "  pupmnuUnreserve Check &In\n");
}

// No server is put into the session, which is the case that yields "not connected". The lines of
// the box are separated by "\r".
TEST(frmMain, InfoWithoutServerSaysSoAndNamesTheErrorLog) {
    FormFixture f;
    f.session.LogFolder = "/home/erin/.local/share/pennaroc-platform/logs";
    f.dialogs->QueueAnswer(platform::Answer::OK);
    f.form.mnuInfo_Click();
    // Stops the test when no box came up, since the checks below index the first one.
    ASSERT_EQ(f.dialogs->Shown.size(), 1u);
    // The log's name joined as the platform joins paths.
    EXPECT_EQ(f.dialogs->Shown[0].Text,
              std::string("Pennaroc ") + PENNAROC_VERSION +
                  "\rDocument server: not connected"
                  "\rError log: " +
                  f.ports.FileSystem->BuildPath(f.session.LogFolder, "Pennaroc.err"));
    EXPECT_EQ(f.dialogs->Shown[0].Title, "Corvane Pennaroc");
}

} // namespace
