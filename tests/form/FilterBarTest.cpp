// SPDX-License-Identifier: MIT
// The filter bar through the form's entries: "&Filter" shows and hides it and the next start
// finds it as it was left; the rows it shows are the rows that Select All, Delete, Save and a
// check-in act on; panel 3 counts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ReservationFormFixture.h"
#include "cad/ServerTime.h"
#include "documents/ReservationAge.h"
#include "shell/Registry.h"
#include "support/PlatformApp.h"
#include "support/TempFolder.h"

namespace {

// Drives the filter bar through the form and checks which rows are shown, what the count panel
// says and which rows the other commands act on. Hidden rows stay in the list and keep their row
// numbers, so the total count and the shown count are checked separately. Most tests put made-up
// records in the session, rebuild the list from them and then hand over criteria, which take
// effect only while the bar is visible. The last test starts the form on stored reservations and
// follows a filtered check-in through to the store.
struct Doc {
    std::string Name;
    std::string Holder = AvailableText;
};

// The form holds on to the platform's ports and session, so platform has to be declared before it:
// members are built in this order and destroyed in reverse.
struct FilterBarForm : ::testing::Test {
    PlatformApp platform;
    Ports &ports = platform.ports;
    Session &session = platform.session;
    frmMain form{ports, session};

    FilterBarForm() { session.Files = std::make_shared<clsFiles>(); }
    // A test that expects a dialog must clear Shown before it ends; any other dialog fails it
    // here.
    ~FilterBarForm() override { EXPECT_TRUE(platform.dialogs->Shown.empty()); }

    // Adds to the records already in the session, so a second call extends the first. The list is
    // emptied and then rebuilt from the whole collection.
    void Fill(const std::vector<Doc> &docs) {
        for (const Doc &doc : docs) {
            auto record = std::make_shared<clsFile>();
            record->SetCheckedOutBy(doc.Holder);
            record->SetFilePath("/work");
            record->SetFileName(doc.Name);
            session.Files->Add(record);
        }
        form.ListViewFiles.Clear();
        ListRecords(*session.Files, form.ListViewFiles);
    }

    std::string Panel() const { return form.StatusBar1.Panels(ShownPanel).Text; }
    std::int32_t Remembered() {
        return ReadRegistryDword(ports, RegistryRoot::CurrentUser, FilterBarKey, FilterBarValue);
    }
    // The menu entry toggles, so it is clicked only when the bar is hidden. The 0 sets no minimum
    // age, which keeps documents without a holder eligible.
    void ShowWords(const std::string &words) {
        if (!form.FilterBar1.Visible())
            form.mnuFilter_Click();
        form.FilterBar_Change({words, ReservationChoice::All, 0});
    }
    // Walks the full list, hidden rows included, in list order; this is how a test sees that a
    // hidden row survived or lost its selection.
    std::vector<std::string> Names(bool selectedOnly) const {
        std::vector<std::string> names;
        for (int row = 1; row <= form.ListViewFiles.Count(); ++row) {
            const auto &item = form.ListViewFiles.ListItems(row);
            if (!selectedOnly || item.Selected)
                names.push_back(item.SubItem(FileNameSubItem));
        }
        return names;
    }
};

TEST_F(FilterBarForm, FilterShowsAndHidesTheBarAndRemembersIt) {
    Fill({{"a.kpt"}, {"b.kpt", "bob"}, {"c.kpt"}});
    // Criteria that arrive while the bar is hidden are kept, not applied: all 3 rows stay until
    // the click below shows the bar and leaves b.kpt alone.
    form.FilterBar_Change({"b.kpt", ReservationChoice::All, 0});
    EXPECT_EQ(form.ListViewFiles.ShownCount(), 3) << "a hidden bar hides no row";
    EXPECT_EQ(Panel(), "");

    form.mnuFilter_Click();
    EXPECT_TRUE(form.FilterBar1.Visible());
    EXPECT_TRUE(form.mnuFilter.Checked());
    EXPECT_EQ(Remembered(), 1);
    EXPECT_EQ(form.ListViewFiles.ShownCount(), 1) << "the criteria apply when it shows";
    EXPECT_EQ(Panel(), "1 of 3 documents shown");

    form.mnuFilter_Click();
    EXPECT_FALSE(form.FilterBar1.Visible());
    EXPECT_FALSE(form.mnuFilter.Checked());
    EXPECT_EQ(Remembered(), 0);
    EXPECT_EQ(form.ListViewFiles.ShownCount(), 3);
    EXPECT_EQ(Panel(), "");
    EXPECT_EQ(form.ListViewFiles.Count(), 3) << "no row was ever removed";
}

TEST_F(FilterBarForm, TheBarTakesItsRoomAboveTheList) {
    form.Form.ScaleWidth = 9000;
    form.Form.ScaleHeight = 6000;
    form.Form_Resize();
    // The height with the bar hidden is the baseline: the list gives up exactly the bar's height,
    // once even after another resize, and gets it all back.
    const int fullHeight = form.ListViewFiles.Height;
    EXPECT_EQ(form.ListViewFiles.Top, 0);
    form.mnuFilter_Click();
    EXPECT_EQ(form.FilterBar1.Top, 0);
    EXPECT_EQ(form.FilterBar1.Width, form.PBoxRight.ScaleWidth());
    EXPECT_EQ(form.ListViewFiles.Top, form.FilterBar1.Height);
    EXPECT_EQ(form.ListViewFiles.Height, fullHeight - form.FilterBar1.Height);
    form.Form_Resize();
    EXPECT_EQ(form.ListViewFiles.Top, form.FilterBar1.Height) << "a resize keeps the room";
    form.mnuFilter_Click();
    EXPECT_EQ(form.ListViewFiles.Top, 0);
    EXPECT_EQ(form.ListViewFiles.Height, fullHeight);
}

TEST_F(FilterBarForm, ThePanelCountsWhateverChangesTheRows) {
    form.mnuFilter_Click();
    EXPECT_EQ(Panel(), "0 of 0 documents shown");
    Fill({{"gear.kpt"}, {"shaft.kpt"}, {"gear.kdw"}});
    form.FilterBar_Change({"gear", ReservationChoice::All, 0});
    EXPECT_EQ(Panel(), "2 of 3 documents shown");
    // Select All takes the two gear rows. Deleting them leaves shaft.kpt, which does not match,
    // hence 0 of 1; the next fill adds a match, hence 1 of 2.
    form.mnuSelectAll_Click();
    form.mnuDeleteItems_Click();
    EXPECT_EQ(Panel(), "0 of 1 documents shown");
    Fill({{"gear2.kpt"}}); // a new fill meets the filter
    EXPECT_EQ(Panel(), "1 of 2 documents shown");
}

TEST_F(FilterBarForm, OtherRowsShownMakeTheListUnsaved) {
    Fill({{"gear.kpt"}, {"shaft.kpt"}});
    form.DisplaySaved = true;
    form.mnuFilter_Click(); // nothing typed yet: the same rows
    // Matching ignores case and both names contain "kpt", so the shown rows are unchanged and the
    // saved mark must survive. Only a change in the rows shown clears it.
    form.FilterBar_Change({"KPT", ReservationChoice::All, 0});
    EXPECT_TRUE(form.DisplaySaved);
    form.FilterBar_Change({"gear", ReservationChoice::All, 0});
    EXPECT_FALSE(form.DisplaySaved) << "the saved report holds rows no longer shown";
    form.DisplaySaved = true;
    form.mnuFilter_Click(); // every row back
    EXPECT_FALSE(form.DisplaySaved);
}

TEST(ShownDocumentsText, GroupsThousands) {
    EXPECT_EQ(ShownDocumentsText(0, 7), "0 of 7 documents shown");
    // The separator starts at four digits: 999 has none, 1000 has one and 1234567 has two.
    EXPECT_EQ(ShownDocumentsText(999, 1000), "999 of 1,000 documents shown");
    EXPECT_EQ(ShownDocumentsText(12345, 100000), "12,345 of 100,000 documents shown");
    EXPECT_EQ(ShownDocumentsText(1234567, 1234567), "1,234,567 of 1,234,567 documents shown");
}

TEST_F(FilterBarForm, SelectAllAndDeleteTakeTheShownRowsAlone) {
    Fill({{"gear.kpt"}, {"shaft.kpt"}, {"gear.kdw"}, {"cover.kpt"}});
    form.ListViewFiles.SetSelectedRows({2}); // shaft, about to be hidden
    ShowWords("GEAR");
    EXPECT_TRUE(Names(true).empty()) << "a hidden row loses its selection";
    form.mnuSelectAll_Click();
    EXPECT_EQ(Names(true), (std::vector<std::string>{"gear.kpt", "gear.kdw"}));
    form.pupmnuDeleteItems_Click();
    EXPECT_EQ(Names(false), (std::vector<std::string>{"shaft.kpt", "cover.kpt"}));
    // Deleting rows also removes their records from the session, and the remaining ones move up:
    // shaft.kpt, filled second, is now item 1.
    EXPECT_EQ(session.Files->Count(), 2);
    EXPECT_EQ(session.Files->Item(1)->FileName(), "shaft.kpt");
}

TEST_F(FilterBarForm, SaveWritesTheShownRowsInTheirOrder) {
    Fill({{"b.kpt", "anna"}, {"x.kpt"}, {"a.kpt", "anna"}});
    form.ListViewFiles_ColumnClick(9); // by file name
    // The words are matched against the holder too: "anna" is in no file name, yet it picks two of
    // the three rows.
    ShowWords("anna");
    const std::string path = platform.temp / "report.txt";
    platform.dialogs->QueueFile({true, path, 2});
    form.mnuSaveAs_Click();
    ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
    platform.dialogs->Shown.clear();
    const std::string report = ReadTestFile(path);
    EXPECT_EQ(report.find("x.kpt"), std::string::npos);
    EXPECT_LT(report.find("a.kpt"), report.find("b.kpt"));
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2);
    // Ten fields need nine separators, and two lines make 18. A tenth separator would mean that
    // the age column had slipped into the report.
    EXPECT_EQ(std::count(report.begin(), report.end(), '|'), 18) << "ten fields a line, no age";
}

TEST_F(FilterBarForm, AClickRestoresTheCheckBoxOfTheRowShownThere) {
    Fill({{"a.kpt", "bob"}, {"b.kpt"}, {"c.kpt", "bob"}});
    ShowWords("c.kpt");
    // Unticks a held document's box, as a click on it would. The mouse handler gets a position
    // among the shown rows, so 1 has to be translated to list row 3; position 2 has no row and
    // must be tolerated.
    form.ListViewFiles.SetChecked(3, false);
    form.ListViewFiles_MouseUp(MouseButton::Left, 10, 10, 1); // c.kpt is shown first
    EXPECT_TRUE(form.ListViewFiles.ListItems(3).Checked);
    form.ListViewFiles_MouseUp(MouseButton::Left, 10, 10, 2); // no row there
}

// Counts back in days of 86,400 seconds; the 64-bit factor keeps the product from overflowing an
// int.
cad::DateTime DaysAgo(int days) {
    return SecondsBefore(cad::LocalNow(), days * std::int64_t{24 * 3600});
}

class FilteredRun : public ReservationFormFixture {};

TEST_F(FilteredRun, ACheckInReleasesExactlyTheRowsShown) {
    // Written before Start because the form takes the bar's state from the registry as it starts.
    WriteRegistryDword(ports, RegistryRoot::CurrentUser, FilterBarKey, FilterBarValue, 1);
    Start();
    ASSERT_TRUE(form->FilterBar1.Visible()) << "the bar as the last run left it";
    ASSERT_TRUE(form->mnuFilter.Checked());

    struct Held {
        std::string Path;
        int Days;
    };
    // The ages lie on both sides of the 30-day filter used below: 45 and 400 pass, 12 and 29 do
    // not.
    const std::vector<Held> held = {{Document("old.kpt"), 45},
                                    {Document("young.kpt"), 12},
                                    {Document("older.kam"), 400},
                                    {Document("month.kpt"), 29}};
    const std::string free = Document("free.kpt");
    {
        cad::ServerState state(platform.home);
        for (const Held &h : held)
            state.Store().Reserve(
                {std::filesystem::canonical(h.Path).string(), "alice", DaysAgo(h.Days), 3});
    }
    // The free document goes in the middle, so the list order is old, young, free, older, month;
    // the row numbers checked at the end rely on it.
    for (const std::string &path : {held[0].Path, held[1].Path, free, held[2].Path, held[3].Path})
        ReadDocumentStatus(*ports.FileSystem, *session.Files, *session.Server->OpenDocument(path));
    ListRecords(*session.Files, form->ListViewFiles);

    // An age limit also hides documents that nobody holds, since they have no age: 2 of 5 remain.
    form->FilterBar_Change({"", ReservationChoice::All, 30});
    EXPECT_EQ(form->StatusBar1.Panels(ShownPanel).Text, "2 of 5 documents shown");
    form->mnuSelectAll_Click();
    form->mnuUnreserveSelectedFiles_Click();

    EXPECT_FALSE(Holder(held[0].Path));
    EXPECT_FALSE(Holder(held[2].Path));
    ASSERT_TRUE(Holder(held[1].Path));
    ASSERT_TRUE(Holder(held[3].Path));
    EXPECT_EQ(Holder(held[1].Path)->User, "alice");
    EXPECT_EQ(Holder(held[3].Path)->User, "alice");
    // The released rows no longer meet the filter.
    EXPECT_EQ(form->StatusBar1.Panels(ShownPanel).Text, "0 of 5 documents shown");
    // The released row loses its age, while the hidden row 2 keeps its own, showing that the
    // check-in left it alone.
    EXPECT_EQ(form->ListViewFiles.ListItems(1).SubItem(AgeSubItem), "");
    EXPECT_EQ(form->ListViewFiles.ListItems(2).SubItem(AgeSubItem), "12 d");
    EXPECT_TRUE(platform.dialogs->Shown.empty());
}

} // namespace
