// SPDX-License-Identifier: MIT
// "&Find Corvane Documents...", "&Open..." and "St&op Documents Search" on a started form,
// against the stand-in server and the demo workgroup, with scripted dialogs and a pump that
// runs the window's events of the test's choosing between two entries of the walk.
#include "documents/CollectDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "documents/clsFiles.h"
#include "form/frmMain.h"
#include "support/PlatformApp.h"

namespace fs = std::filesystem;
using controls::PanelAutoSize;
using platform::Answer;

namespace {

// Drives the form's menu commands from the click to the rows, records, panel texts, notices and
// logs they leave. A test first queues the answers for the boxes it will meet and, where it must
// act in mid-search, sets pump->OnRun; then it calls Search or Open, which return when the command
// is done, and compares the form, p.session and p.dialogs->Shown. The fixture's members depend on
// one another in the order they are declared. A test that runs a second command on an unsaved list
// sets DisplaySaved or queues an answer to the save question.
const char *const ScopeNotice =
    "The search of Corvane files should be done in the scope of your active project file.";
const char *const Refusal = "A document search is running.\r"
                            "Wait for it to end, or stop it with \"Stop Documents Search\".";
const char *const Unnamed = "Corvane Pennaroc - Unnamed";

// An information box with an OK button, titled as every box of the program.
void ExpectNotice(const ShownBox &box) {
    EXPECT_EQ(box.Title, "Corvane Pennaroc") << box.Text;
    EXPECT_EQ(box.Icon, platform::Icon::Information) << box.Text;
    EXPECT_EQ(box.Buttons, platform::Buttons::OK) << box.Text;
}

// Every text panel 1 is given, in order.
class PanelTexts : public controls::StatusBarObserver {
  public:
    explicit PanelTexts(const controls::StatusBar &bar) : bar_(bar) {}
    std::vector<std::string> Texts;
    void OnPanelChanged(int panel) override {
        // The notification carries the panel's number and no text, so the text is read back from
        // the bar. One equal to the last recorded is skipped, so the list holds changes: A, A, B,
        // A is kept as A, B, A.
        if (panel == 1 && (Texts.empty() || Texts.back() != bar_.Panels(1).Text)) {
            Texts.push_back(bar_.Panels(1).Text);
        }
    }

  private:
    // The bar has to outlive this observer. The fixture declares the form, which owns the bar,
    // before the observer.
    const controls::StatusBar &bar_;
};

// Restores the process's current folder, which "&Open..." changes.
class KeptCurrentFolder {
  public:
    ~KeptCurrentFolder() { fs::current_path(saved_); }

  private:
    // Read when the object is made, so it must be made before a command changes the folder.
    fs::path saved_ = fs::current_path();
};

class CollectDocumentsTest : public ::testing::Test {
  protected:
    // The order matters: the demo tree is made before the settings name projects in it, and the
    // settings and the pump are in place before Form_Load. The observer comes last, so Panel 1's
    // texts from loading are not recorded and a test's first text is that of its own command.
    CollectDocumentsTest() {
        // PENNAROC_ADMIN is a string literal joined to its neighbours when compiled. The single
        // quotes keep paths with spaces together in the shell, and the tool's normal output is
        // dropped.
        const std::string command = "PENNAROC_PLATFORM_HOME='" + p.home +
                                    "' '" PENNAROC_ADMIN "' demo '" + demo + "' > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        p.SetServerSetting("ActiveProject", demo + "/Projects/Shared.kpj");
        p.SetServerSetting("ReservationUser", "erin");
        p.Server().Settings().AddProject(demo + "/Projects/Library/Library.kpj");
        p.ports.Pump = pump;
        form.Form_Load();
        EXPECT_FALSE(form.EndProgram);
        // The width that the panel expectations start from: panel 1 is 11000 - 10 wide while a
        // search runs.
        form.Form.ScaleWidth = 11000;
        form.StatusBar1.AddObserver(&panel);
    }
    // The observer is declared after the form and so destroyed before it. Without this call the
    // bar would keep a pointer to an object that is gone.
    ~CollectDocumentsTest() override { form.StatusBar1.RemoveObserver(&panel); }

    // The search command with its notice answered and folder picked.
    void Search(const std::string &folder) {
        // The scope notice comes before the folder box, and both are queued ahead because the
        // command runs through in one call. An empty folder is a cancel.
        p.dialogs->QueueAnswer(Answer::OK);
        p.dialogs->QueueFolder(folder);
        form.mnuDocumentsSearch_Click();
    }
    void Open(const std::string &file) {
        // The fields are whether a file was chosen, its name and the filter's number, here the
        // second.
        p.dialogs->QueueFile({true, file, 2});
        form.mnuOpen_Click();
    }
    // "folder/name" of each row, relative to base, with the row's key.
    std::vector<std::string> Rows(const std::string &base) const {
        std::vector<std::string> rows;
        // Rows count from 1. Column 9 holds the folder and column 8 the name; lexically_relative
        // works on the text of the paths alone, so the files need not exist.
        for (int row = 1; row <= form.ListViewFiles.Count(); ++row) {
            const auto &item = form.ListViewFiles.ListItems(row);
            rows.push_back(
                item.Key + " " +
                (fs::path(item.SubItem(9)) / item.SubItem(8)).lexically_relative(base).string());
        }
        return rows;
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const ShownBox &box : p.dialogs->Shown) {
            // Folder and open boxes are recorded in the same list, and their Kind keeps them out
            // here. The order of showing is kept.
            if (box.Kind == "message") {
                texts.push_back(box.Text);
            }
        }
        return texts;
    }
    // The Info.log notice: the Part's line, then where the log is.
    std::string InfoLogNotice() const {
        return "File 'Info.log' has been written to your application directory.\r" +
               p.session.LogFolder + "/Info.log";
    }
    // Panel 1's texts while a search walked, without the first (the path picked) and the last
    // (the user again).
    std::vector<std::string> ProgressTexts() const {
        // Needs at least two recorded texts, or the two iterators would cross. With exactly two
        // the result is empty.
        return {panel.Texts.begin() + 1, panel.Texts.end() - 1};
    }
    std::string Log(const char *name) const {
        const std::string path = p.session.LogFolder + "/" + name;
        // A log that does not exist reads as empty, so a test comparing with "" accepts either.
        return fs::exists(path) ? ReadTestFile(path) : std::string();
    }
    // A tree of plain documents below temp/tree.
    std::string Tree(const std::vector<std::string> &documents) const {
        const std::string tree = p.temp / "tree";
        for (const std::string &relative : documents) {
            // The label is the document's own relative path, which tells the files of a tree
            // apart.
            WriteTestFile(tree + "/" + relative,
                          "CorvaneDocument 1\nBrowserLabel=" + relative + "\n");
        }
        return tree;
    }

    const KeptCurrentFolder kept; // first made, last gone: the folder is in p's temp
    // Members are made in this order: p owns the temporary folder that demo lies in, workgroup is
    // built from demo, and the form takes p's ports and session. They are destroyed the other way
    // round.
    PlatformApp p;
    const std::string demo = p.temp / "demo";
    const std::string workgroup = demo + "/Workgroup";
    std::shared_ptr<ScriptedPump> pump = std::make_shared<ScriptedPump>();
    frmMain form{p.ports, p.session};
    PanelTexts panel{form.StatusBar1};
};

} // namespace

TEST_F(CollectDocumentsTest, SearchListsTheDemoTreeInCollectionOrder) {
    // A sorted list would not keep the rows in record order. The search has to turn sorting off
    // but leave the column, 2, and the direction as they were, which is checked below.
    form.ListViewFiles.SetSort(2, controls::SortOrder::Descending, true);
    form.DisplaySaved = true; // an empty list saved before
    bool searchingState = false;
    // These states last only while the search runs, so they are gathered inside the pump and
    // judged afterwards. If the pump did not run, the flag would stay false and the test would
    // fail.
    pump->OnRun = [&](int run) {
        if (run == 1) {
            searchingState = form.mnuStopDocumentsSearch.Enabled() && !form.Combo1.Enabled() &&
                             form.mnuSave.Enabled() &&
                             form.StatusBar1.Panels(1).AutoSize == PanelAutoSize::None &&
                             form.StatusBar1.Panels(1).Width == 11000 - 10 &&
                             form.ListViewFiles.Count() == 0;
        }
    };

    std::string statusUnderNotice;
    // Reads the panel at the moment the warning is up; after Search returns it could no longer be
    // told which text stood under the box.
    p.dialogs->OnMessageShown = [&](const ShownBox &box) {
        if (box.Icon == platform::Icon::Exclamation)
            statusUnderNotice = form.StatusBar1.Panels(1).Text;
    };
    // This answer is queued ahead of the one that Search adds. Both are OK, so it does not matter
    // which notice takes which.
    p.dialogs->QueueAnswer(Answer::OK); // one document of the demo cannot be read
    Search(workgroup);

    // The rows are the records, in their order, keyed by position.
    ASSERT_EQ(form.ListViewFiles.Count(), p.session.Files->Count());
    EXPECT_EQ(form.ListViewFiles.Count(), 43);
    for (int n = 1; n <= form.ListViewFiles.Count(); ++n) {
        const auto &row = form.ListViewFiles.ListItems(n);
        const auto record = p.session.Files->Item(n);
        EXPECT_EQ(row.Key, "A" + std::to_string(n));
        EXPECT_EQ(row.SubItem(8), record->FileName());
        EXPECT_EQ(row.SubItem(9), record->FilePath());
        EXPECT_EQ(row.Text, record->CheckedOutBy());
        // A row is ticked exactly when its first column names someone instead of "available".
        EXPECT_EQ(row.Checked, row.Text != "available") << row.SubItem(8);
    }
    EXPECT_FALSE(form.ListViewFiles.Sorted());
    EXPECT_EQ(form.ListViewFiles.SortKey(), 2);
    EXPECT_EQ(form.ListViewFiles.Order(), controls::SortOrder::Descending);

    EXPECT_TRUE(searchingState);
    EXPECT_FALSE(form.mnuStopDocumentsSearch.Enabled());
    EXPECT_TRUE(form.mnuSave.Enabled());
    EXPECT_TRUE(form.mnuSaveAs.Enabled());
    EXPECT_TRUE(form.mnuOpen.Enabled());
    // The drop-down stays disabled after the search, while the stop command is switched off and
    // the open command is usable again.
    EXPECT_FALSE(form.Combo1.Enabled());
    EXPECT_EQ(form.Form.Caption(), Unnamed);
    EXPECT_FALSE(form.DisplaySaved);
    EXPECT_EQ(form.SearchPath, workgroup);

    // Panel 1: the path picked, then each folder as it is walked, then the user again.
    ASSERT_GE(panel.Texts.size(), 3u);
    // The path text is followed by 39 spaces, which belong to the expected text.
    EXPECT_EQ(panel.Texts[0], "Search path: " + workgroup + std::string(39, ' '));
    EXPECT_TRUE(panel.Texts[1].starts_with("Searching . . . 0 documents: ")) << panel.Texts[1];
    EXPECT_TRUE(panel.Texts[1].ends_with("/Workgroup")) << panel.Texts[1];
    EXPECT_EQ(panel.Texts.back(), "User name: erin");
    // The notice of the unread document stands over the finished list's status, not the
    // last folder searched.
    EXPECT_EQ(statusUnderNotice, "User name: erin");
    EXPECT_EQ(form.StatusBar1.Panels(1).AutoSize, PanelAutoSize::Contents);

    const std::vector<std::string> messages = MessageTexts();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            ScopeNotice, "1 document could not be read and is not in the list. "
                                         "The error log names it:\r" +
                                             p.session.LogFolder + "/Pennaroc.err"}));
    ExpectNotice(p.dialogs->Shown.at(0));
    // The boxes come in the order notice, folder box, warning; the warning is the last because it
    // needs the finished count.
    EXPECT_EQ(p.dialogs->Shown.at(1).Kind, "folder");
    EXPECT_EQ(p.dialogs->Shown.back().Icon, platform::Icon::Exclamation);
    EXPECT_EQ(Log("Pennaroc.err"),
              "File has created Error: " + workgroup + "/Conveyor/Parts/Damaged.kpt\r\n");
    EXPECT_EQ(p.pointer->Current(), platform::Pointer::Default);
    EXPECT_TRUE(form.ListBoxDirs.Empty());
}

TEST_F(CollectDocumentsTest, SearchSaysOnceWhenTheErrorLogCannotBeWritten) {
    const std::string tree = Tree({"good.kpt"});
    WriteTestFile(tree + "/bad1.kpt", "not a document\n");
    WriteTestFile(tree + "/bad2.kam", "not a document\n");
    // Without write permission no new file can be made in the folder, so the error log cannot be
    // created.
    fs::permissions(p.session.LogFolder, fs::perms::owner_read | fs::perms::owner_exec);
    p.dialogs->QueueAnswer(Answer::OK);

    Search(tree);
    // Write access is given back before the checks, so that the temporary folder can be cleared
    // away whatever they find.
    fs::permissions(p.session.LogFolder, fs::perms::owner_all);

    EXPECT_EQ(form.ListViewFiles.Count(), 1);
    // Two unreadable files and a failing log still give a single warning, with the count in it.
    // The good document is listed all the same.
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{ScopeNotice,
                                        "2 documents could not be read and are not in the list, "
                                        "and the error log could not be written:\r" +
                                            p.session.LogFolder + "/Pennaroc.err"}));
    EXPECT_EQ(p.dialogs->Shown.back().Icon, platform::Icon::Exclamation);
    EXPECT_EQ(Log("Pennaroc.err"), "");
}

TEST_F(CollectDocumentsTest, SearchSaysOnceWhenTheStoreCannotBeRead) {
    const std::string tree = Tree({"a.kpt", "b.kpt", "sub/c.kpt"});
    // No file is made at this path, so the server has a store setting that leads nowhere.
    const std::string store = p.temp / "share/reservations.sqlite";
    p.SetServerSetting("Store", store);
    // Two answers besides the one in Search: the scope notice, the store's warning and the unread
    // documents' warning each take one.
    p.dialogs->QueueAnswer(Answer::OK);
    p.dialogs->QueueAnswer(Answer::OK);

    Search(tree);

    // The documents themselves are sound, but without their reservations none is listed, and the
    // three count as unread. The store's failure is told once, not three times.
    EXPECT_EQ(form.ListViewFiles.Count(), 0);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{ScopeNotice,
                                        "The reservations could not be read, so documents are "
                                        "missing from the list:\rReservation store not found: " +
                                            store,
                                        "3 documents could not be read and are not in the list. "
                                        "The error log names them:\r" +
                                            p.session.LogFolder + "/Pennaroc.err"}));
    EXPECT_EQ(p.dialogs->Shown.at(p.dialogs->Shown.size() - 2).Icon, platform::Icon::Exclamation);
}

// Each folder as it is walked, with the documents recorded before it, the folder's name in
// view however long its path and however narrow the window.
TEST_F(CollectDocumentsTest, SearchShowsTheCountAndTheFolderBeingWalked) {
    const std::string first = "a very long folder name to push the rest out of the panel";
    const std::string second = first + "/another level that is just as long as the first one";
    const std::string tree =
        Tree({"one.kpt", "two.kpt", first + "/three.kpt", second + "/Drawings/four.kdw"});
    // The wide panel has room for the folder's full name; the narrow one cuts into the name as
    // well.
    for (const int width : {20000, 6000}) {
        SCOPED_TRACE(width);
        // The form is used for both widths, so the recorded texts are emptied and the list is
        // marked as saved. Otherwise the second search would meet the save question, for which no
        // answer is queued.
        panel.Texts.clear();
        form.DisplaySaved = true;
        form.Form.ScaleWidth = width;
        Search(tree);

        const std::vector<std::string> progress = ProgressTexts();
        ASSERT_EQ(progress.size(), 4u);
        // The count is taken on entering a folder: 0 at the root, 2 after its two documents, 3
        // after three.kpt. The second long folder holds no document of its own, so the count is
        // still 3 at Drawings.
        const std::string counts[] = {"0 documents", "2 documents", "3 documents", "3 documents"};
        const std::string names[] = {"/tree", "/" + first,
                                     "/another level that is just as long as the first one",
                                     "/Drawings"};
        for (std::size_t i = 0; i < progress.size(); ++i) {
            SCOPED_TRACE(progress[i]);
            EXPECT_TRUE(progress[i].starts_with("Searching . . . " + counts[i] + ": "));
            // The folder's own name stays in view, as far as the panel allows; the middle of
            // its path gives way.
            const std::string &name = names[i];
            // At 6000 the last five characters must still show: "/Drawings" has to end in "wings",
            // and "/tree" is just five long. A name shorter than five would make substr throw.
            EXPECT_TRUE(
                progress[i].ends_with(width == 20000 ? name : name.substr(name.size() - 5)));
        }
        // The deepest path is too long for either width, so its middle is cut in both rounds.
        EXPECT_NE(progress[3].find("..."), std::string::npos) << progress[3];
        // Four in both rounds: the second search replaces the list and does not add to it.
        EXPECT_EQ(form.ListViewFiles.Count(), 4);
    }
}

// A tree searched again adds no line it already gave the log, but says again what it left out.
TEST_F(CollectDocumentsTest, SearchingATreeAgainAddsOnlyNewLinesToTheErrorLog) {
    const std::string tree = Tree({"good.kpt"});
    WriteTestFile(tree + "/bad.kpt", "not a document\n");
    // A line from elsewhere stands in the log first, so the comparisons below also show that a
    // search leaves older lines alone.
    const std::string earlier = "File has created Error: /elsewhere/old.kpt\r\n";
    WriteTestFile(p.session.LogFolder + "/Pennaroc.err", earlier);
    const std::string bad = "File has created Error: " + tree + "/bad.kpt\r\n";
    const std::string once = "1 document could not be read and is not in the list. "
                             "The error log names it:\r" +
                             p.session.LogFolder + "/Pennaroc.err";

    p.dialogs->QueueAnswer(Answer::OK);
    Search(tree);
    form.DisplaySaved = true;
    p.dialogs->QueueAnswer(Answer::OK);
    Search(tree);
    // Two searches met bad.kpt, yet the log holds its line once.
    EXPECT_EQ(Log("Pennaroc.err"), earlier + bad);

    WriteTestFile(tree + "/worse.kam", "not a document either\n");
    form.DisplaySaved = true;
    p.dialogs->QueueAnswer(Answer::OK);
    Search(tree);
    EXPECT_EQ(Log("Pennaroc.err"),
              earlier + bad + "File has created Error: " + tree + "/worse.kam\r\n");
    const std::vector<std::string> messages = MessageTexts();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), once), 2);
    // The warning counts what this search could not read, not the lines it added: one line is new,
    // but two documents are missing from the list.
    EXPECT_EQ(messages.back(), "2 documents could not be read and are not in the list. "
                               "The error log names them:\r" +
                                   p.session.LogFolder + "/Pennaroc.err");
    EXPECT_TRUE(p.dialogs->AllUsed());
}

// Stopped at the first pump, after the tree's only entry (a folder) was handled.
class StoppedSearch : public CollectDocumentsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedSearch, EndsWithAnEmptyListAndTheNotices) {
    const bool infoLogWritten = GetParam();
    // Set by hand, as if an earlier command had written the log. The stopped search itself writes
    // nothing there.
    p.session.InfoLogWritten = infoLogWritten;
    const std::string tree = Tree({"a/one.kpt", "a/b/two.kpt"});
    // The click comes from inside the walk, as a window event would. The ASSERT leaves this
    // function alone and not the test, but the failure is still recorded.
    pump->OnRun = [&](int run) {
        if (run == 1) {
            ASSERT_TRUE(form.mnuStopDocumentsSearch.Enabled());
            form.mnuStopDocumentsSearch_Click();
        }
    };
    // The notice comes in one of the two variants, so the answer is queued for that one alone.
    if (infoLogWritten) {
        p.dialogs->QueueAnswer(Answer::OK);
    }

    Search(tree);

    EXPECT_EQ(form.ListViewFiles.Count(), 0);
    EXPECT_EQ(p.session.Files->Count(), 0);
    EXPECT_TRUE(p.session.StopSearch);
    // The queued folder is passed over with its own text.
    EXPECT_EQ(panel.Texts.front(), "Search path: " + tree + std::string(39, ' '));
    // The folder a/b has no text: it would have been found by walking a, which the stop prevented.
    EXPECT_EQ(ProgressTexts(),
              (std::vector<std::string>{"Searching . . . 0 documents: " + tree,
                                        "Searching . . . 0 documents: " + tree + "/a"}));
    EXPECT_EQ(panel.Texts.back(), "User name: erin");
    std::vector<std::string> expected{ScopeNotice};
    if (infoLogWritten) {
        expected.push_back(InfoLogNotice());
    }
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_FALSE(form.mnuStopDocumentsSearch.Enabled());
}

INSTANTIATE_TEST_SUITE_P(InfoLog, StoppedSearch, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Written" : "NotWritten"; });

// A cancel leaves the list, the records, the menus and the caption as they were.
struct CancelCase {
    const char *Name;
    // Fills the script just before the click with the answers of a user who backs out of this
    // command.
    std::function<void(ScriptedDialogs &)> Queue;
    void (frmMain::*Click)();
};

class CancelledCommand : public CollectDocumentsTest,
                         public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledCommand, ChangesNothing) {
    // Starts from a list of one row, so that there is something a cancel could lose. The menu
    // states checked at the end are those this command leaves.
    Open(workgroup + "/Pump/Parts/Shaft.kpt");
    form.DisplaySaved = true;
    // Saved state and caption are set by hand to values that a new list would reset.
    form.Form.SetCaption("Corvane Pennaroc - /reports/pump.txt");
    const std::vector<std::string> rowsBefore = Rows(workgroup);
    // The record itself is kept for comparison: a list filled again with an equal record would
    // hold another object and fail.
    const auto recordBefore = p.session.Files->Item(1);
    // Queued after Open has used its own file, so the first entry goes to the command under test.
    GetParam().Queue(*p.dialogs);

    (form.*GetParam().Click)();

    EXPECT_EQ(Rows(workgroup), rowsBefore);
    ASSERT_EQ(p.session.Files->Count(), 1);
    EXPECT_EQ(p.session.Files->Item(1), recordBefore);
    EXPECT_TRUE(form.DisplaySaved);
    EXPECT_EQ(form.Form.Caption(), "Corvane Pennaroc - /reports/pump.txt");
    EXPECT_TRUE(form.mnuSave.Enabled());
    EXPECT_FALSE(form.mnuOpen.Enabled());
    EXPECT_FALSE(form.mnuStopDocumentsSearch.Enabled());
    EXPECT_TRUE(p.dialogs->AllUsed());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CancelledCommand,
                         ::testing::Values(CancelCase{"FolderBrowser",
                                                      [](ScriptedDialogs &d) {
                                                          // The scope notice is answered first; the empty
                                                          // folder after it is the cancel.
                                                          d.QueueAnswer(Answer::OK);
                                                          d.QueueFolder("");
                                                      },
                                                      &frmMain::mnuDocumentsSearch_Click},
                                           CancelCase{"OpenDialog",
                                                      [](ScriptedDialogs &d) {
                                                          d.QueueFile({false, "", 2});
                                                      },
                                                      &frmMain::mnuOpen_Click}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(CollectDocumentsTest, OpenListsTheAssemblyThenItsReferences) {
    // Both values belong to an earlier report and must be gone afterwards: the caption goes back
    // to Unnamed and DisplaySaved to false.
    form.Form.SetCaption("Corvane Pennaroc - /reports/earlier.xls");
    form.DisplaySaved = true;

    Open(workgroup + "/Gearbox/Gearbox.kam");

    EXPECT_EQ(Rows(workgroup), (std::vector<std::string>{
                                   "A1 Gearbox/Gearbox.kam",
                                   "A2 Gearbox/InputStage.kam",
                                   "A3 Gearbox/Parts/Housing.kpt",
                                   "A4 Gearbox/Parts/Cover.kpt",
                                   "A5 Gearbox/Parts/OutputShaft.kpt",
                                   "A6 Gearbox/Parts/Gear_Z54.kpt",
                                   "A7 Gearbox/Parts/Seal_40.kpt",
                                   "A8 Gearbox/Parts/Spacer.kpt",
                                   "A9 Library/Standard/Bearing_6205.kpt",
                                   "A10 Library/Standard/Bolt_M8.kpt",
                                   "A11 Library/Standard/Washer_8.kpt",
                               }));
    // Row 1 names a holder and is ticked; row 2 is not.
    EXPECT_EQ(form.ListViewFiles.ListItems(1).Text, "anna.berg");
    EXPECT_TRUE(form.ListViewFiles.ListItems(1).Checked);
    EXPECT_FALSE(form.ListViewFiles.ListItems(2).Checked);

    const ShownBox &dialog = p.dialogs->Shown.at(0);
    EXPECT_EQ(dialog.Kind, "open");
    EXPECT_EQ(dialog.File.Title, "Corvane File Selection");
    EXPECT_EQ(dialog.File.Filter, "Part File (*.kpt)|*.kpt|Assembly File (*.kam)|*.kam"
                                  "|Presentation File (*.kpn)|*.kpn|Drawing File (*.kdw)|*.kdw");
    // The second pair of the filter is the assembly one, which agrees with the default extension
    // ".kam".
    EXPECT_EQ(dialog.File.FilterIndex, 2);
    EXPECT_EQ(dialog.File.DefaultExt, ".kam");
    EXPECT_EQ(dialog.File.FileName, "");

    EXPECT_EQ(form.SearchPath, workgroup + "/Gearbox/Gearbox.kam");
    EXPECT_FALSE(form.DisplaySaved);
    EXPECT_EQ(form.Form.Caption(), Unnamed);
    EXPECT_TRUE(form.mnuSave.Enabled());
    EXPECT_TRUE(form.mnuSaveAs.Enabled());
    // Unlike a search, this command leaves the open command disabled when it is done.
    EXPECT_FALSE(form.mnuOpen.Enabled());
    EXPECT_FALSE(form.Combo1.Enabled());
    EXPECT_EQ(form.StatusBar1.Panels(1).Text, "User name: erin");
    // No folder is picked here, so the first text names the file itself and there is no "Search
    // path:" text.
    EXPECT_EQ(panel.Texts.front(), "Searching . . . " + workgroup + "/Gearbox/Gearbox.kam");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

TEST_F(CollectDocumentsTest, OpenOfAFileTheServerCannotOpenLogsIt) {
    const std::string missing = workgroup + "/Gearbox/Missing.kam";
    p.dialogs->QueueAnswer(Answer::OK);

    Open(missing);

    EXPECT_EQ(form.ListViewFiles.Count(), 0);
    EXPECT_EQ(p.session.Files->Count(), 0);
    // The flag stays set in the session, which is why the search further down ends with the same
    // notice.
    EXPECT_TRUE(p.session.InfoLogWritten);
    EXPECT_EQ(Log("Info.log"),
              "File: " + missing + " is possibly a place holder (proxy) part or missing.\r\n");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{InfoLogNotice()});
    ExpectNotice(p.dialogs->Shown.back());

    // The notice comes after every later collection too, searches included.
    p.dialogs->QueueAnswer(Answer::OK);
    // Keeps the save question away, so that the queued answers meet the scope notice and the log
    // notice.
    form.DisplaySaved = true;
    Search(workgroup + "/Fixtures");
    EXPECT_EQ(MessageTexts().back(), InfoLogNotice());
}

// The open dialog's first folder, which also becomes the current folder.
struct FolderCase {
    const char *Name;
    const char *Project; // below the demo folder
    // Also below the demo folder.
    const char *Expected;
};

class OpenDialogFolder : public CollectDocumentsTest,
                         public ::testing::WithParamInterface<FolderCase> {};

TEST_P(OpenDialogFolder, StartsWhereTheProjectSays) {
    const FolderCase c = GetParam();
    const std::string project = demo + "/" + c.Project;
    if (project.ends_with("SemiIsolated.kpj")) {
        p.dialogs->QueueAnswer(Answer::OK); // the drop-down's Semi-Isolated hint
    }
    // The entry is chosen by its text, as the order of the drop-down is not fixed here. If none
    // matches, the ASSERT below ends the test before a dialog opens.
    for (int i = 0; i < form.Combo1.ListCount(); ++i) {
        if (form.Combo1.List(i) == project) {
            form.Combo1.SetListIndex(i);
        }
    }
    ASSERT_EQ(p.session.CurrentProjectPath, project);
    // Cancelled at once: the box still records the folder it was given. It is queued after the
    // project is selected, so the hint's answer is used first.
    p.dialogs->QueueFile({false, "", 2});

    form.mnuOpen_Click();

    // The path is put into normal form as text, since it is compared as a string.
    const std::string expected = fs::path(demo + "/" + c.Expected).lexically_normal().string();
    EXPECT_EQ(p.dialogs->Shown.back().File.InitialFolder, expected);
    // The current folder stays changed even though the dialog was cancelled; the fixture's first
    // member puts it back.
    EXPECT_EQ(fs::current_path().string(), expected);
    EXPECT_EQ(p.ServerSetting("ActiveProject"), project);
    EXPECT_TRUE(p.dialogs->AllUsed());
}

// The expected folders show an order of preference: an included project's folder comes before the
// workspace, then the workspace, and with neither a folder from the project itself.
INSTANTIATE_TEST_SUITE_P(
    Projects, OpenDialogFolder,
    ::testing::Values(
        // Shared.kpj includes Library.kpj and names a workspace.
        FolderCase{"IncludedProjectBeforeWorkspace", "Projects/Shared.kpj", "Projects/Library"},
        FolderCase{"IniIncludedProject", "Projects/SemiIsolated.kpj", "Projects/Library"},
        FolderCase{"WorkspaceWithoutIncludedProject", "Projects/SingleUser.kpj", "Workspace"},
        FolderCase{"FirstProjectFolderWithoutWorkspace", "Projects/Library/Library.kpj",
                   "Workgroup/Library"}),
    [](const auto &info) { return std::string(info.param.Name); });

// "&Find Corvane Documents...", "&Open..." and "&New" during a search would empty Files and
// the folder queue under the walk: each is refused and the walk goes on.
class RefusedDuringSearch : public CollectDocumentsTest,
                            public ::testing::WithParamInterface<void (frmMain::*)()> {};

TEST_P(RefusedDuringSearch, LeavesTheWalkAlone) {
    bool refused = false;
    pump->OnRun = [&](int run) {
        if (run == 1) { // before the walk's first entry
            // The number of boxes is read before the click, so that exactly one new box can be
            // told from the search's own.
            const std::size_t shown = p.dialogs->Shown.size();
            p.dialogs->QueueAnswer(Answer::OK);
            (form.*GetParam())();
            // Gathered here because SearchRunning is false again once the search has ended. It
            // must still be true after the refusal.
            refused = p.dialogs->Shown.size() == shown + 1 &&
                      p.dialogs->Shown.back().Text == Refusal && form.SearchRunning;
        }
    };

    Search(workgroup + "/Gearbox");

    // Stays false as well if the pump did not run, so the test cannot pass without the refusal.
    EXPECT_TRUE(refused);
    EXPECT_EQ(form.ListViewFiles.Count(), 14);
    EXPECT_EQ(p.session.Files->Count(), 14);
    EXPECT_FALSE(form.SearchRunning);
    EXPECT_TRUE(p.dialogs->AllUsed());
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedDuringSearch,
                         ::testing::Values(&frmMain::mnuDocumentsSearch_Click,
                                           &frmMain::mnuOpen_Click, &frmMain::mnuNew_Click));

class CloseRequests : public controls::FormObserver {
  public:
    // Read by the test during the walk and again after it, to tell when the form asked to be
    // closed.
    int Count = 0;
    void OnCloseRequested() override { ++Count; }
};

TEST_F(CollectDocumentsTest, CloseDuringSearchWaitsForTheWalk) {
    CloseRequests view;
    form.Form.AddObserver(&view);
    // -1 tells "not reached" apart from a count of 0; the same goes for gathered below.
    int requestsDuringWalk = -1;
    const std::string tree = Tree({"one.kpt", "two.kpt", "three.kpt"});
    bool closeNow = true;
    std::int32_t gathered = -1;
    pump->OnRun = [&](int) {
        // Waits for the first record, so that there is something to lose, and acts once, because
        // gathered is then no longer negative.
        if (gathered < 0 && p.session.Files->Count() >= 1) {
            gathered = p.session.Files->Count();
            closeNow = form.Form_QueryUnload();
            requestsDuringWalk = view.Count;
        }
    };

    Search(tree);

    // The close is refused during the walk and asked for once when the walk is over, so the
    // records are not released while the search still uses them.
    EXPECT_FALSE(closeNow);
    EXPECT_EQ(requestsDuringWalk, 0);
    EXPECT_EQ(view.Count, 1); // the view closes the window again
    // An ASSERT, because the lines below read through the pointer.
    ASSERT_TRUE(p.session.Files);
    // Nothing was gathered after the close request, and what had been gathered is listed.
    EXPECT_EQ(p.session.Files->Count(), gathered);
    EXPECT_EQ(form.ListViewFiles.Count(), gathered);
    // The refused close asked no question; the scope notice is the only message so far.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{ScopeNotice});

    // The close that the view repeats asks the usual question, then releases the records.
    p.dialogs->QueueAnswer(Answer::No);
    EXPECT_TRUE(form.Form_QueryUnload());
    EXPECT_EQ(MessageTexts().back(), "Do you want to save the display content ?");
    // This time the window may close, and the session has let go of its records.
    EXPECT_FALSE(p.session.Files);
    // view is a local of this test and is gone before the form, so it must be taken off first.
    form.Form.RemoveObserver(&view);
}

TEST_F(CollectDocumentsTest, OpenAbandonedWhenTheServerRefusesTheProject) {
    Open(workgroup + "/Pump/Parts/Shaft.kpt");
    // The first Open left an unsaved row, so the next one asks before it goes on. This answer has
    // to stand ahead of the OK for the error box.
    p.dialogs->QueueAnswer(Answer::No); // the save question of the next Open
    const std::vector<std::string> rowsBefore = Rows(workgroup);
    const std::string project = demo + "/Projects/Shared.kpj";
    // The project was the active one when the form was loaded; with its file gone, the server
    // cannot make it active again.
    fs::remove(project);
    p.dialogs->QueueAnswer(Answer::OK);

    // Called directly and not through Open, because the command gives up before its file dialog. A
    // queued file would be left over and AllUsed would fail.
    form.mnuOpen_Click();

    const ShownBox &box = p.dialogs->Shown.back();
    EXPECT_EQ(box.Kind, "message");
    EXPECT_NE(box.Text.find(project), std::string::npos) << box.Text;
    // The old list survives, although the save question had been answered with No.
    EXPECT_EQ(Rows(workgroup), rowsBefore);
    EXPECT_EQ(p.session.Files->Count(), 1);
    EXPECT_TRUE(p.dialogs->AllUsed());
}

TEST_F(CollectDocumentsTest, AReportSavedDuringTheSearchIsNotTheNewListsReport) {
    const std::string report = p.temp / "during.txt";
    pump->OnRun = [&](int run) {
        // The second run lies inside the walk, when the list on the form is still empty.
        if (run == 2) {
            platform::FileDialogResult chosen;
            chosen.Chosen = true;
            chosen.FileName = report;
            chosen.FilterIndex = 2;
            p.dialogs->QueueFile(chosen);
            // The list has no report name yet, so saving takes the queued file dialog and writes
            // the empty list.
            form.mnuSave_Click();
        }
    };

    Search(workgroup + "/Gearbox");

    ASSERT_TRUE(std::filesystem::exists(report)); // the empty list was saved
    EXPECT_EQ(form.Form.Caption(), Unnamed);      // so "&Save" asks again for the new list
    // The save marked the display as saved for a list that the search then replaced, so the mark
    // has to be gone.
    EXPECT_FALSE(form.DisplaySaved);
    EXPECT_TRUE(p.dialogs->AllUsed());
}

TEST_F(CollectDocumentsTest, OpenSaysSoWhenInfoLogCannotBeWritten) {
    // The folder is not made, so a log cannot be created in it.
    p.session.LogFolder = p.temp / "no such folder";
    p.dialogs->QueueAnswer(Answer::OK);

    Open(workgroup + "/Gearbox/Missing.kam");

    // The flag stays false when the write fails, so later commands do not point to a log that is
    // not there.
    EXPECT_FALSE(p.session.InfoLogWritten);
    // One message tells both failures, in place of the usual notice of where the log is.
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The document could not be opened, and the log 'Info.log' "
                                       "could not be written in the folder '" +
                                       p.session.LogFolder + "'."});
    EXPECT_TRUE(p.dialogs->AllUsed());
}
