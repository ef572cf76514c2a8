// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"

using controls::ListItem;
using controls::ListView;
using controls::SortOrder;

namespace {

// Makes the record of an available document unless a holder is given. The time text follows from
// the holder, but the moment of the reservation stays unset, so a test that needs an age or a tag
// sets it itself.
std::shared_ptr<clsFile> Record(const std::string &folder, const std::string &name,
                                const std::string &holder = AvailableText,
                                const std::string &version = AvailableText) {
    auto record = std::make_shared<clsFile>();
    record->SetCheckedOutBy(holder);
    record->SetCheckedOutTime(holder == AvailableText ? AvailableText : "22.12.2026 10:00:00");
    record->SetCheckedOutVersion(version);
    record->SetFileName(name);
    record->SetFilePath(folder);
    return record;
}

// The collection in session and the rows of list are two separate stores. Column and RecordFolders
// read one each, so a test can tell whether a change reached both and in which order each was
// left.
struct ListFixture : ::testing::Test {
    Session session;
    ListView list;

    ListFixture() { session.Files = std::make_shared<clsFiles>(); }

    // Adds to what the collection already holds and then lists all of it; a test that wants a
    // fresh start replaces session.Files first.
    void Fill(const std::vector<std::shared_ptr<clsFile>> &records) {
        for (const auto &record : records)
            session.Files->Add(record);
        ListRecords(*session.Files, list);
    }

    // Columns count from 0 here, with the holder as 0, whereas SortColumns takes the clicked
    // column counted from 1. Column(8) and a click on 9 both mean the file name.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int row = 1; row <= list.Count(); ++row)
            texts.push_back(list.ListItems(row).ColumnText(column));
        return texts;
    }

    // Folder and name of each record in collection order, which sorting the list does not change.
    std::vector<std::string> RecordFolders() const {
        std::vector<std::string> folders;
        for (int i = 1; i <= session.Files->Count(); ++i)
            folders.push_back(session.Files->Item(i)->FilePath() + "/" +
                              session.Files->Item(i)->FileName());
        return folders;
    }
};

} // namespace

TEST_F(ListFixture, RowLayoutFollowsTheRecord) {
    auto record = Record("/w/parts", "a.kpt", "anna", "7");
    record->SetDirty("False");
    record->SetHealthStatus("UpToDateHealth");
    record->SetVersionCreated("R11");
    record->SetVersionLastSaved("R2008");
    record->SetBrowserName("a");
    record->SetCheckedOutSince(cad::DateTime{2026, 12, 22, 10, 0, 0});
    // The position 12 becomes the key "A12". From 10:00 on the 22nd to 13:00 on the 25th is three
    // days and three hours, and the age shows the whole days.
    ListItem row = RowOfRecord(*record, 12, {2026, 12, 25, 13, 0, 0});
    EXPECT_EQ(row.Key, "A12");
    EXPECT_EQ(row.Tag, "2026-12-22T10:00:00");
    const std::vector<std::string> expected = {"anna",
                                               "22.12.2026 10:00:00",
                                               "7",
                                               "False",
                                               "UpToDateHealth",
                                               "R11",
                                               "R2008",
                                               "a",
                                               "a.kpt",
                                               "/w/parts",
                                               "3 d"};
    for (int column = 0; column < ListView::ColumnCount; ++column)
        EXPECT_EQ(row.ColumnText(column), expected[static_cast<std::size_t>(column)]);
    EXPECT_TRUE(row.Checked);
    // With nobody holding the document the box is not ticked, and the tag and age are empty and
    // not zero.
    const ListItem available = RowOfRecord(*Record("/w", "b.kpt"), 1);
    EXPECT_FALSE(available.Checked);
    EXPECT_EQ(available.Tag, "");
    EXPECT_EQ(available.SubItem(AgeSubItem), "");
}

TEST_F(ListFixture, HeaderClicksToggleOrSortAscending) {
    UseDocumentSortOrders(list);
    // As text "10" would come before "2" and "9", so the expected orders below hold only if
    // versions are compared as numbers.
    Fill({Record("/w", "a.kpt", "x", "9"), Record("/w", "b.kpt", "x", "10"),
          Record("/w", "c.kpt", "x", "2")});
    struct Click {
        int column;
        int key;
        SortOrder order;
        std::vector<std::string> versions;
    };
    // The version column is the third, in the order of the numbers.
    const std::vector<Click> clicks = {
        {3, 2, SortOrder::Ascending, {"2", "9", "10"}},
        {3, 2, SortOrder::Descending, {"10", "9", "2"}},
        {3, 2, SortOrder::Ascending, {"2", "9", "10"}},
        {9, 8, SortOrder::Ascending, {"9", "10", "2"}},
        {9, 8, SortOrder::Descending, {"2", "10", "9"}},
    };
    for (const Click &click : clicks) {
        SortColumns(list, click.column);
        EXPECT_EQ(list.SortKey(), click.key);
        EXPECT_EQ(list.Order(), click.order);
        EXPECT_TRUE(list.Sorted());
        EXPECT_EQ(Column(2), click.versions) << "after a click on column " << click.column;
    }
}

struct SortCase {
    const char *Name;
    int Column;                         // counted from 1, as clicked
    std::vector<std::string> Ascending; // file names
};

// Runs the same four records through each column, clicked twice: first ascending, then descending.
class DocumentSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(DocumentSortTest, OrdersByTheColumnsValueBothWays) {
    clsFiles records;
    struct Doc {
        const char *Name, *Holder, *Time;
        std::optional<cad::DateTime> Since;
        const char *Version, *Created, *Saved;
    };
    // Texts that sort otherwise than the values they show.
    const Doc docs[] = {
        {"a.kpt", "bob", "20.12.2026 09:00:00", cad::DateTime{2026, 12, 20, 9, 0, 0}, "10", "R2008",
         "R9"},
        {"b.kpt", "Anna", "3.1.2025 12:00:00", cad::DateTime{2025, 1, 3, 12, 0, 0}, "9", "R10",
         "R11"},
        {"c.kpt", AvailableText, AvailableText, std::nullopt, AvailableText, "R9", "R2008"},
        {"d.kpt", "carl", "25.11.2026 08:00:00", cad::DateTime{2026, 11, 25, 8, 0, 0}, "2", "R11",
         "R10"},
    };
    for (const Doc &doc : docs) {
        auto record = Record("/w", doc.Name, doc.Holder, doc.Version);
        record->SetCheckedOutTime(doc.Time);
        record->SetCheckedOutSince(doc.Since);
        record->SetVersionCreated(doc.Created);
        record->SetVersionLastSaved(doc.Saved);
        records.Add(record);
    }
    ListView list;
    // Comes before the clicks, so that the columns are compared by their values and not by their
    // texts.
    UseDocumentSortOrders(list);
    ListRecords(records, list);
    auto names = [&list] {
        std::vector<std::string> texts;
        for (int row = 1; row <= list.Count(); ++row)
            texts.push_back(list.ListItems(row).SubItem(FileNameSubItem));
        return texts;
    };
    const SortCase &c = GetParam();
    list.SetSortKey(3); // another column, so the first click sorts ascending
    SortColumns(list, c.Column);
    EXPECT_EQ(names(), c.Ascending);
    SortColumns(list, c.Column);
    // The exact reverse can be expected because no two rows share a value in the tested columns.
    EXPECT_EQ(names(), std::vector<std::string>(c.Ascending.rbegin(), c.Ascending.rend()));
}

// R9, R10, R11, R2008 is the order by release number, where text would put R10 first. Ascending
// age puts the latest reservation first: a.kpt of December 2026 comes before b.kpt of January
// 2025. The holder column is plain text, so the available row stands between Anna and bob and not
// at the top.
INSTANTIATE_TEST_SUITE_P(
    Columns, DocumentSortTest,
    ::testing::Values(
        // Rows without a value (nobody holds the document) come first.
        SortCase{"TimeByTime", 2, {"c.kpt", "b.kpt", "d.kpt", "a.kpt"}},
        SortCase{"VersionByNumber", 3, {"c.kpt", "d.kpt", "b.kpt", "a.kpt"}},
        SortCase{"CreatedByReleaseNumber", 6, {"c.kpt", "b.kpt", "d.kpt", "a.kpt"}},
        SortCase{"SavedByReleaseNumber", 7, {"a.kpt", "d.kpt", "b.kpt", "c.kpt"}},
        SortCase{"AgeByAge", 11, {"c.kpt", "a.kpt", "d.kpt", "b.kpt"}},
        SortCase{"HolderAsTextIgnoringCase", 1, {"b.kpt", "c.kpt", "a.kpt", "d.kpt"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(ListFixture, SelectAllAndDeleteActOnTheShownRowsAlone) {
    struct HideHeld : controls::RowFilter {
        bool Shows(const ListItem &row) const override { return row.Text == AvailableText; }
    };
    Fill({Record("/w", "1.kpt"), Record("/w", "2.kpt", "bob", "3"), Record("/w", "3.kpt"),
          Record("/w", "4.kpt", "bob", "4")});
    list.SetSelected(2, true); // selected before the filter hid it
    // Hiding row 2 also takes its selection away, so that it cannot be deleted unseen.
    list.SetFilter(std::make_shared<HideHeld>());
    SelectAll(list);
    std::vector<bool> selected;
    for (int row = 1; row <= list.Count(); ++row)
        selected.push_back(list.ListItems(row).Selected);
    // Rows 2 and 4 are held by bob and hidden, so SelectAll leaves them alone.
    EXPECT_EQ(selected, (std::vector<bool>{true, false, true, false}));
    DeleteSelectedListViewItem(session, list);
    EXPECT_EQ(Column(8), (std::vector<std::string>{"2.kpt", "4.kpt"}));
    EXPECT_EQ(RecordFolders(), (std::vector<std::string>{"/w/2.kpt", "/w/4.kpt"}));
    // Both rows that remain are held, and the filter still applies after the delete.
    EXPECT_EQ(list.ShownCount(), 0);
}

TEST_F(ListFixture, FirstClickOnTheCurrentSortKeyFlipsTheOrder) {
    // Sorting is off after a fill but the key stays: a click on that column flips the order.
    Fill({Record("/w", "b.kpt"), Record("/w", "a.kpt")});
    // Key 8 is the file name, the column clicked next. As the key already matches, the click turns
    // ascending into descending even though the list was not sorted.
    list.SetSort(8, SortOrder::Ascending, false);
    SortColumns(list, 9);
    EXPECT_EQ(list.Order(), SortOrder::Descending);
    EXPECT_EQ(Column(8), (std::vector<std::string>{"b.kpt", "a.kpt"}));
}

TEST_F(ListFixture, SelectAllKeepsSelectionAndIgnoresAnEmptyList) {
    // On an empty list there is no row to select, and the call must simply return.
    SelectAll(list);
    EXPECT_EQ(list.Count(), 0);
    Fill({Record("/w", "a.kpt"), Record("/w", "b.kpt"), Record("/w", "c.kpt")});
    list.SetSelected(2, true);
    SelectAll(list);
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(list.ListItems(row).Selected);
}

TEST_F(ListFixture, DeletingThreeOfFiveKeepsTheOthersInOrder) {
    Fill({Record("/w", "1.kpt"), Record("/w", "2.kpt"), Record("/w", "3.kpt"),
          Record("/w", "4.kpt"), Record("/w", "5.kpt")});
    SortColumns(list, 9);
    SortColumns(list, 9); // descending: rows and records now differ in position
    // In descending order the rows are 5, 4, 3, 2, 1, so rows 1, 3 and 4 are the documents 5, 3
    // and 2. Taking row numbers for record positions would remove 1, 3 and 4 from the collection
    // instead.
    for (int row : {1, 3, 4})
        list.SetSelected(row, true);
    DeleteSelectedListViewItem(session, list);
    EXPECT_EQ(Column(8), (std::vector<std::string>{"4.kpt", "1.kpt"}));
    EXPECT_EQ(RecordFolders(), (std::vector<std::string>{"/w/1.kpt", "/w/4.kpt"}));
}

// A row finds its record by folder and name together. By name alone, deleting the second row would
// take the record of /w/a, the first x.kpt in the collection.
TEST_F(ListFixture, SameNameInTwoFoldersRemovesEachRowsOwnRecord) {
    Fill({Record("/w/a", "x.kpt"), Record("/w/b", "x.kpt"), Record("/w/c", "y.kpt")});
    list.SetSelected(2, true);
    DeleteSelectedListViewItem(session, list);
    EXPECT_EQ(Column(9), (std::vector<std::string>{"/w/a", "/w/c"}));
    EXPECT_EQ(RecordFolders(), (std::vector<std::string>{"/w/a/x.kpt", "/w/c/y.kpt"}));
}

TEST_F(ListFixture, RowsWithoutRecordsGoAloneAndNothingSelectedRemovesNothing) {
    Fill({Record("/w", "a.kpt"), Record("/w", "b.kpt")});
    DeleteSelectedListViewItem(session, list);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(session.Files->Count(), 2);
    // Takes the record away behind the list's back. Deleting its row must then remove the row
    // alone and leave the record of b.kpt.
    session.Files->Remove(1); // the row of a.kpt now has no record
    list.SetSelected(1, true);
    DeleteSelectedListViewItem(session, list);
    EXPECT_EQ(Column(8), (std::vector<std::string>{"b.kpt"}));
    EXPECT_EQ(RecordFolders(), (std::vector<std::string>{"/w/b.kpt"}));
}

TEST_F(ListFixture, OnePassDeleteMatchesRestartingAtTheTop) {
    // Duplicate rows and records, shuffled order, random selection: the one-pass delete must
    // remove the same rows and records as the restart-at-the-top loop.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        Session other;
        other.Files = std::make_shared<clsFiles>();
        ListView reference;
        // Fill adds to the collection, so each round needs a new one.
        session.Files = std::make_shared<clsFiles>();
        list.Clear();
        list.SetSort(0, SortOrder::Ascending, false); // rows in collection order, as after a fill
        std::vector<std::shared_ptr<clsFile>> records;
        // Three folders and five names make 15 different paths, so 30 records always contain
        // duplicates.
        for (int i = 0; i < 30; ++i)
            records.push_back(Record("/w/" + std::to_string(random() % 3),
                                     std::to_string(random() % 5) + ".kpt"));
        Fill(records);
        std::vector<ListItem> rows;
        for (int i = 0; i < 30; ++i) {
            // A record of its own for the second collection, so the two deletes share no objects.
            auto copy = Record(records[i]->FilePath(), records[i]->FileName());
            other.Files->Add(copy);
            rows.push_back(RowOfRecord(*copy, i + 1));
        }
        reference.AddRows(rows);
        // Sorts by holder or by file name. All holders are equal here, so the first choice leaves
        // every row tied; the second still has ties among equal names.
        list.SetSort(static_cast<int>(random() % 2) * 8, SortOrder::Descending, true);
        reference.SetSort(list.SortKey(), list.Order(), true);
        for (int row = 1; row <= 30; ++row)
            if (random() % 2) {
                // The same row numbers are selected in both lists, which picks the same documents
                // only while both lists are ordered alike.
                list.SetSelected(row, true);
                reference.SetSelected(row, true);
            }

        DeleteSelectedListViewItem(session, list);
        // The loop has no step of its own: it moves on past a row that stays, and goes back to 1
        // after a removal, until a full pass finds nothing selected.
        for (int row = 1; row <= reference.Count();) {
            if (!reference.ListItems(row).Selected) {
                ++row;
                continue;
            }
            // Looked up before the row is removed, as the row itself is what the record is found
            // by. The result is -1 when no record matches.
            const std::int32_t position = RecordOfRow(other, reference.ListItems(row));
            reference.Remove(row);
            if (position != -1)
                other.Files->Remove(position);
            row = 1;
        }

        // Stops the test here if the counts differ, since the loops below use one count to index
        // both sides.
        ASSERT_EQ(list.Count(), reference.Count());
        for (int row = 1; row <= list.Count(); ++row)
            EXPECT_EQ(list.ListItems(row).Key, reference.ListItems(row).Key);
        ASSERT_EQ(session.Files->Count(), other.Files->Count());
        for (int i = 1; i <= session.Files->Count(); ++i) {
            EXPECT_EQ(session.Files->Item(i)->FilePath(), other.Files->Item(i)->FilePath());
            EXPECT_EQ(session.Files->Item(i)->FileName(), other.Files->Item(i)->FileName());
        }
    }
}

TEST_F(ListFixture, CheckBoxFollowsTheReservationOnRelease) {
    Fill({Record("/w", "free.kpt"), Record("/w", "held.kpt", "bob", "3")});
    list.SetChecked(1, true); // the user just ticked a free row
    list.SetChecked(2, false);
    RestoreCheckBox(list, 1);
    RestoreCheckBox(list, 2);
    // Rows count from 1 and the list has two, so 0 and 3 lie just outside it at either end; both
    // calls must leave the list as it is.
    RestoreCheckBox(list, 0); // over no row
    RestoreCheckBox(list, 3);
    // The box shows whether the document is held, so the user's own ticks are undone in both
    // directions: the free row is cleared and bob's is ticked again.
    EXPECT_FALSE(list.ListItems(1).Checked);
    EXPECT_TRUE(list.ListItems(2).Checked);
}
