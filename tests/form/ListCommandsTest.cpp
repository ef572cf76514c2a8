// SPDX-License-Identifier: MIT
// The list's commands through the form's entries: delete, select all, header clicks, the
// pop-up on a right press, the check-box rule on a left release, and Exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"

using controls::ListItem;
using controls::SortOrder;

namespace {

struct Doc {
    std::string Folder;
    std::string Name;
    // A document given without a holder is free; the check-box test names one to get a reserved
    // row.
    std::string Holder = AvailableText;
};

// Records what the form asks of its view.
struct FormRequests : controls::FormObserver {
    std::vector<std::string> Popups;
    int Closes = 0;
    void OnPopupMenu(const std::string &menuName) override { Popups.push_back(menuName); }
    void OnCloseRequested() override { ++Closes; }
};

// Form_Load is not called, so the commands run on a bare form with an empty collection of records
// and no server.
struct ListCommands : ::testing::Test, FormFixture {
    FormRequests requests;

    ListCommands() {
        session.Files = std::make_shared<clsFiles>();
        form.Form.AddObserver(&requests);
    }
    ~ListCommands() override {
        // Needed because requests, a member of this class, is destroyed before the form in the
        // base class, which would otherwise be left with a dangling observer.
        form.Form.RemoveObserver(&requests);
        // None of these commands may open a dialog. The text after << is evaluated just when the
        // check fails, so front() is not called on an empty list.
        EXPECT_TRUE(dialogs->Shown.empty()) << dialogs->Shown.front().Text;
    }

    // Builds the records first and then lists them, so rows and records start out in step.
    void Fill(const std::vector<Doc> &docs) {
        for (const Doc &doc : docs) {
            auto record = std::make_shared<clsFile>();
            record->SetCheckedOutBy(doc.Holder);
            record->SetFilePath(doc.Folder);
            record->SetFileName(doc.Name);
            session.Files->Add(record);
        }
        ListRecords(*session.Files, form.ListViewFiles);
    }

    void Select(const std::vector<int> &rows) { form.ListViewFiles.SetSelectedRows(rows); }

    // Rows count from 1. Sub-item 9 holds the folder and 8 the name, so "/w/one" and "a.kpt" give
    // "/w/one/a.kpt".
    std::vector<std::string> RowPaths() const {
        std::vector<std::string> paths;
        for (int row = 1; row <= form.ListViewFiles.Count(); ++row) {
            const ListItem &item = form.ListViewFiles.ListItems(row);
            paths.push_back(item.SubItem(9) + "/" + item.SubItem(8));
        }
        return paths;
    }

    // Written in the same form as RowPaths, so one expected list serves for both and a row deleted
    // without its record is noticed.
    std::vector<std::string> RecordPaths() const {
        std::vector<std::string> paths;
        for (int i = 1; i <= session.Files->Count(); ++i)
            paths.push_back(session.Files->Item(i)->FilePath() + "/" +
                            session.Files->Item(i)->FileName());
        return paths;
    }
};

struct DeleteCase {
    const char *Name;
    std::vector<Doc> Docs;
    std::vector<int> Selected;
    std::vector<std::string> Left; // rows and records alike, in order
};

// The cases with two files of the same name show that a record must be found by its folder as
// well: by name alone, deleting row 2 could remove the record of row 1.
const std::vector<DeleteCase> DeleteCases = {
    {"ThreeOfFive",
     {{"/w", "a.kpt"}, {"/w", "b.kpt"}, {"/w", "c.kpt"}, {"/w", "d.kpt"}, {"/w", "e.kpt"}},
     {1, 3, 4},
     {"/w/b.kpt", "/w/e.kpt"}},
    {"SecondOfTwoSameNamed", {{"/w/one", "a.kpt"}, {"/w/two", "a.kpt"}}, {2}, {"/w/one/a.kpt"}},
    {"FirstOfTwoSameNamed", {{"/w/one", "a.kpt"}, {"/w/two", "a.kpt"}}, {1}, {"/w/two/a.kpt"}},
    {"NothingSelected", {{"/w", "a.kpt"}, {"/w", "b.kpt"}}, {}, {"/w/a.kpt", "/w/b.kpt"}},
    {"EmptyList", {}, {}, {}},
};

using DeleteEntry = void (frmMain::*)();

TEST_F(ListCommands, BothDeleteEntriesRemoveTheSelectedRowsWithTheirRecords) {
    for (DeleteEntry entry : {&frmMain::mnuDeleteItems_Click, &frmMain::pupmnuDeleteItems_Click}) {
        for (const DeleteCase &c : DeleteCases) {
            SCOPED_TRACE(c.Name);
            // Both the list and the records are emptied, as the cases share one form and session.
            form.ListViewFiles.Clear();
            session.Files->Clear();
            Fill(c.Docs);
            Select(c.Selected);
            // Set to true so that the reset can be seen. It is expected even when nothing was
            // selected or the list was empty.
            form.DisplaySaved = true;

            (form.*entry)();

            EXPECT_EQ(RowPaths(), c.Left);
            EXPECT_EQ(RecordPaths(), c.Left);
            EXPECT_FALSE(form.DisplaySaved);
        }
    }
}

TEST_F(ListCommands, BothSelectAllEntriesSelectEveryRow) {
    for (DeleteEntry entry : {&frmMain::mnuSelectAll_Click, &frmMain::pupmnuSelectAll_Click}) {
        // An empty list comes first: the command must cope with having no rows.
        form.ListViewFiles.Clear();
        (form.*entry)();
        EXPECT_EQ(form.ListViewFiles.Count(), 0);

        Fill({{"/w", "a.kpt"}, {"/w", "b.kpt"}, {"/w", "c.kpt"}});
        // Starting with just row 2 selected shows that the command adds rows 1 and 3 and does not
        // flip row 2 off.
        Select({2});
        (form.*entry)();
        for (int row = 1; row <= 3; ++row)
            EXPECT_TRUE(form.ListViewFiles.ListItems(row).Selected) << row;
    }
}

TEST_F(ListCommands, HeaderClicksSortAscendingThenToggle) {
    // The names start in an order that neither direction gives, so the first click has to move
    // rows. They sort as text: "10.kpt" comes before "9.kpt" because '1' is less than '9'.
    Fill({{"/w", "9.kpt"}, {"/w", "10.kpt"}, {"/w", "b.kpt"}});
    struct Click {
        int Column;
        SortOrder Order;
        std::vector<std::string> Names;
    };
    // A repeated click on column 9 turns the order round, and a new column starts ascending.
    // Column 10 is the folder, equal in all rows, so that sort must leave the names in the order
    // they had.
    const std::vector<Click> clicks = {
        {9, SortOrder::Ascending, {"10.kpt", "9.kpt", "b.kpt"}},
        {9, SortOrder::Descending, {"b.kpt", "9.kpt", "10.kpt"}},
        {9, SortOrder::Ascending, {"10.kpt", "9.kpt", "b.kpt"}},
        {10, SortOrder::Ascending, {"10.kpt", "9.kpt", "b.kpt"}},
    };
    for (const Click &click : clicks) {
        form.ListViewFiles_ColumnClick(click.Column);
        EXPECT_TRUE(form.ListViewFiles.Sorted());
        // Columns count from 1 and sort keys from 0: column 9 has key 8, the sub-item that holds
        // the name.
        EXPECT_EQ(form.ListViewFiles.SortKey(), click.Column - 1);
        EXPECT_EQ(form.ListViewFiles.Order(), click.Order);
        std::vector<std::string> names;
        for (int row = 1; row <= form.ListViewFiles.Count(); ++row)
            names.push_back(form.ListViewFiles.ListItems(row).SubItem(8));
        EXPECT_EQ(names, click.Names) << click.Column;
    }
}

TEST_F(ListCommands, RightPressShowsThePopupWithDeleteOnlyForRows) {
    form.ListViewFiles_MouseDown(MouseButton::Right, 100, 200);
    EXPECT_FALSE(form.pupmnuDeleteItems.Enabled());
    EXPECT_TRUE(form.pupmnuSelectAll.Enabled());

    // One row is enough to enable Delete; it need not be selected.
    Fill({{"/w", "a.kpt"}});
    form.ListViewFiles_MouseDown(MouseButton::Right, 100, 200);
    EXPECT_TRUE(form.pupmnuDeleteItems.Enabled());
    EXPECT_EQ(requests.Popups, (std::vector<std::string>{"pupmnuListView", "pupmnuListView"}));

    // The list is emptied so that a refresh of the menu would disable Delete. As it stays enabled,
    // the other buttons have neither shown the menu nor touched it.
    form.ListViewFiles.Clear();
    for (MouseButton other : {MouseButton::Left, MouseButton::Middle})
        form.ListViewFiles_MouseDown(other, 100, 200);
    EXPECT_EQ(requests.Popups.size(), 2u);
    EXPECT_TRUE(form.pupmnuDeleteItems.Enabled());
}

TEST_F(ListCommands, LeftReleasePutsTheCheckBoxBackToTheReservation) {
    // Row 1 is free and row 2 is held by anna, so their boxes belong cleared and ticked.
    Fill({{"/w", "a.kpt"}, {"/w", "b.kpt", "anna"}});
    struct Release {
        const char *Name;
        MouseButton Button;
        int Row;
        bool TickedBefore[2];
        bool TickedAfter[2];
    };
    // TickedBefore is the state a click has left: both boxes are wrong in each case. A left
    // release corrects the box of its own row alone, and row 0 means that the pointer was over no
    // row.
    const std::vector<Release> releases = {
        {"AvailableJustTicked", MouseButton::Left, 1, {true, false}, {false, false}},
        {"ReservedJustCleared", MouseButton::Left, 2, {true, false}, {true, true}},
        {"OverNoRow", MouseButton::Left, 0, {true, false}, {true, false}},
        {"RightButton", MouseButton::Right, 1, {true, false}, {true, false}},
        {"MiddleButton", MouseButton::Middle, 2, {true, false}, {true, false}},
    };
    for (const Release &r : releases) {
        SCOPED_TRACE(r.Name);
        // Both boxes are set again for each case, because an earlier release may have corrected
        // one.
        for (int row = 1; row <= 2; ++row)
            form.ListViewFiles.SetChecked(row, r.TickedBefore[row - 1]);
        form.ListViewFiles_MouseUp(r.Button, 10, 10, r.Row);
        for (int row = 1; row <= 2; ++row)
            EXPECT_EQ(form.ListViewFiles.ListItems(row).Checked, r.TickedAfter[row - 1]) << row;
    }
}

TEST_F(ListCommands, ExitAsksTheViewToClose) {
    form.mnuExit_Click();
    // The form passes the request to its view once and leaves the closing to it.
    EXPECT_EQ(requests.Closes, 1);
}

} // namespace
