// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/ComboBox.h"
#include "controls/ListView.h"
#include "platform/Error.h"

namespace {

using controls::ComboBox;
using controls::ComboBoxObserver;
using controls::ListItem;
using controls::ListView;
using controls::ListViewObserver;
using controls::SortOrder;

// Checks the list view and the combo box through observers that turn each notice into a short
// string or a count, so a test can compare the whole sequence at once, order and repeats included.
// An observer hears only what happens after AddObserver, which is why some tests fill, filter or
// select first and register it later. List rows and shown positions count from 1, columns and
// combo entries from 0. A refused call is checked by its error number through ErrorNumberOf.
struct Recorder : ListViewObserver {
    std::vector<std::string> Notices;
    void OnReset() override { Notices.push_back("reset"); }
    void OnRowsRemoved(int first, int count) override {
        Notices.push_back("removed " + std::to_string(first) + " " + std::to_string(count));
    }
    void OnRowChanged(int row) override { Notices.push_back("changed " + std::to_string(row)); }
    void OnCheckChanged(int row) override { Notices.push_back("check " + std::to_string(row)); }
    void OnSelectionChanged() override { Notices.push_back("selection"); }
    void OnSortChanged() override { Notices.push_back("sort"); }
    void OnLayoutAboutToChange() override { Notices.push_back("layout?"); }
    // Entry n of moved belongs to the row that was shown at position n before the change; its
    // value is the new shown position, or 0 when the row is no longer shown. "layout 3 1 2" thus
    // says that the first shown row went to third place.
    void OnLayoutChanged(const std::vector<int> &moved) override {
        std::string notice = "layout";
        for (int position : moved)
            notice += " " + std::to_string(position);
        Notices.push_back(notice);
    }
};

// Shows the rows whose text does not start with "x"; counts its passes.
struct NoX : controls::RowFilter {
    // Tells a test how often the list ran the filter over rows, whatever the number of rows in a
    // pass.
    int Passes = 0;
    void BeginPass() override { ++Passes; }
    // Searching backwards from index 0 can match the first character only. An empty text gives
    // npos, which is not 0, so that row is shown, and so is one starting with a capital "X".
    bool Shows(const ListItem &row) const override { return row.Text.rfind('x', 0) != 0; }
};

std::vector<std::string> ShownTexts(const ListView &list) {
    std::vector<std::string> texts;
    // Goes by way of ShownRow because a shown position and a row number differ as soon as a row
    // before it is hidden.
    for (int position = 1; position <= list.ShownCount(); ++position)
        texts.push_back(list.ListItems(list.ShownRow(position)).Text);
    return texts;
}

// The version lands in column 2, where the sort tests read it back as ColumnText(2).
ListItem Row(const std::string &text, const std::string &version = {}) {
    ListItem item;
    item.Text = text;
    item.SubItem(2) = version;
    return item;
}

std::vector<std::string> Texts(const ListView &list, int column) {
    std::vector<std::string> texts;
    for (int row = 1; row <= list.Count(); ++row) {
        texts.push_back(list.ListItems(row).ColumnText(column));
    }
    return texts;
}

// Returns 0 when the step does not fail, so 0 cannot be told from a failure numbered 0. An
// exception of another type passes through and fails the test.
int ErrorNumberOf(const std::function<void()> &step) {
    try {
        step();
    } catch (const platform::Failure &failure) {
        return failure.Number();
    }
    return 0;
}

TEST(ListView, AFillIsOneResetAndEachChangeItsOwnNotice) {
    ListView list;
    Recorder recorder;
    list.AddObserver(&recorder);
    // Three rows added in one call give one "reset", not three notices.
    list.AddRows({Row("a"), Row("b"), Row("c")});
    list.SetText(2, 9, "/x");
    list.SetChecked(3, true);
    list.SetSelected(1, true);
    list.Remove(2);
    list.Clear();
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"reset", "changed 2", "check 3",
                                                          "selection", "removed 2 1", "reset"}));
}

TEST(ListView, RowsCountFromOneAndOutsideIsError9) {
    ListView list;
    list.AddRows({Row("a"), Row("b")});
    EXPECT_EQ(list.ListItems(1).Text, "a");
    // The valid rows are 1 and 2, so these are the values next to both ends and a negative one.
    for (int row : {0, 3, -1}) {
        EXPECT_EQ(ErrorNumberOf([&] { list.ListItems(row); }), 9) << row;
        EXPECT_EQ(ErrorNumberOf([&] { list.Remove(row); }), 9) << row;
    }
    // Columns count from 0, which makes ColumnCount itself the first one out of range.
    EXPECT_EQ(ErrorNumberOf([&] { list.SetText(1, ListView::ColumnCount, "x"); }), 9);
    // Row 1 is valid and comes first: a list that selected rows while still checking them would
    // leave it selected.
    EXPECT_EQ(ErrorNumberOf([&] { list.SetSelectedRows({1, 3}); }), 9);
    EXPECT_FALSE(list.ListItems(1).Selected) << "a refused selection changes nothing";
    EXPECT_EQ(list.Count(), 2);
}

struct SortCase {
    const char *Name;
    int Key;
    SortOrder Order;
    std::vector<std::string> Expected; // texts of column 0 after the sort
};

class ListViewSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(ListViewSortTest, OrdersTheRowsAsText) {
    const SortCase c = GetParam();
    ListView list;
    list.AddRows({Row("beta", "9"), Row("Alpha", "10"), Row("alpha", "2"), Row("gamma", "10")});
    // No two orders agree here: "Alpha" and "alpha" tie when case is ignored, and the versions 9,
    // 10, 2, 10 sort differently as text and as numbers.
    list.SetSortKey(c.Key);
    list.SetSortOrder(c.Order);
    list.SetSorted(true);
    EXPECT_EQ(Texts(list, 0), c.Expected);
}

// As text "10" comes before "2" and "2" before "9", so column 2 gives Alpha, gamma, alpha, beta,
// with Alpha ahead of gamma because it was added first. Descending is not the ascending result
// reversed: Alpha still precedes alpha. The last argument names each case in the test output, so a
// Name may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewSortTest,
    ::testing::Values(
        // Equal texts keep their order, whatever their case.
        SortCase{"TextIgnoringCase", 0, SortOrder::Ascending, {"Alpha", "alpha", "beta", "gamma"}},
        SortCase{"TextDescending", 0, SortOrder::Descending, {"gamma", "beta", "Alpha", "alpha"}},
        SortCase{"NumbersAsText", 2, SortOrder::Ascending, {"Alpha", "gamma", "alpha", "beta"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ListView, SortingOffKeepsTheOrderAndAFillWhileOnIsSorted) {
    ListView list;
    list.AddRows({Row("b"), Row("a")});
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"b", "a"}));
    // Switching sorting on orders the rows already there; the fill after it is merged into them
    // rather than put at the end.
    list.SetSorted(true);
    list.AddRows({Row("c"), Row("0")});
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"0", "a", "b", "c"}));
    // Switching it off does not bring back the order of adding. The next row, "1", goes last
    // although it would sort second.
    list.SetSorted(false);
    list.AddRows({Row("1")});
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"0", "a", "b", "c", "1"}));
}

TEST(ListView, AColumnsCompareReplacesItsTextOrderAlone) {
    ListView list;
    list.AddRows({Row("b", "10"), Row("a", "9"), Row("C", "10")});
    // A negative result puts x before y in ascending order, 0 leaves them as they stand. std::stoi
    // throws on text that is not a number, so each row needs a numeric version.
    list.SetCompare(2, [](const ListItem &x, const ListItem &y, int column) {
        const int a = std::stoi(x.ColumnText(column));
        const int b = std::stoi(y.ColumnText(column));
        return a < b ? -1 : (a > b ? 1 : 0);
    });
    // By number 9 comes before 10, so "a" leads; as text it would come last. "b" and "C" tie at 10
    // and keep their order.
    list.SetSort(2, SortOrder::Ascending, true);
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"a", "b", "C"}));
    // Column 0 has no compare of its own and falls back to text without case. With case, "C" would
    // sort below "a" and end up last here.
    list.SetSort(0, SortOrder::Descending, true);
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"C", "b", "a"}));
}

TEST(ListView, AFilterHidesRowsWithoutRemovingThemAndDropsTheirSelection) {
    ListView list;
    list.AddRows({Row("a"), Row("x1"), Row("b"), Row("x2")});
    // Selected before the recorder is added, so the one "selection" notice expected below comes
    // from the filter dropping row 2.
    list.SetSelectedRows({1, 2, 3});
    Recorder recorder;
    list.AddObserver(&recorder);
    auto filter = std::make_shared<NoX>();
    list.SetFilter(filter);

    EXPECT_EQ(list.Count(), 4) << "no row is removed";
    EXPECT_EQ(ShownTexts(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.ShownPosition(2), 0);
    EXPECT_EQ(list.ShownPosition(3), 2);
    EXPECT_TRUE(list.ListItems(2).Hidden);
    EXPECT_FALSE(list.ListItems(2).Selected) << "a hidden row is never selected";
    EXPECT_TRUE(list.ListItems(3).Selected);
    // Rows 1 to 4 were shown at 1 to 4; x1 and x2 are no longer shown.
    EXPECT_EQ(recorder.Notices,
              (std::vector<std::string>{"layout?", "layout 1 0 2 0", "selection"}));

    // Selecting a hidden row is passed over without an error, alone or in a list: of 1, 2 and 4
    // only row 1 becomes selected.
    list.SetSelected(4, true);
    list.SetSelectedRows({1, 2, 4});
    EXPECT_FALSE(list.ListItems(2).Selected || list.ListItems(4).Selected);
    EXPECT_TRUE(list.ListItems(1).Selected);

    // New rows meet the same filter, in a pass of their own.
    list.AddRows({Row("x3"), Row("c")});
    EXPECT_EQ(ShownTexts(list), (std::vector<std::string>{"a", "b", "c"}));
    // One pass for SetFilter and one for AddRows; the selection calls in between start none.
    EXPECT_EQ(filter->Passes, 2);

    // Without a filter all six rows are shown, so position 7 is the first one outside.
    list.SetFilter(nullptr);
    EXPECT_EQ(list.ShownCount(), 6);
    EXPECT_EQ(ErrorNumberOf([&] { list.ShownRow(7); }), 9);
}

TEST(ListView, NoticesNameShownPositionsAndPassOverHiddenRows) {
    ListView list;
    list.AddRows({Row("a"), Row("x1"), Row("b"), Row("c"), Row("x2")});
    list.SetFilter(std::make_shared<NoX>());
    Recorder recorder;
    list.AddObserver(&recorder);
    list.SetText(3, 0, "bb");  // shown second
    list.SetText(2, 0, "x11"); // hidden
    // Row 4 is shown third, after "a" and "bb", hence "check 3".
    list.SetChecked(4, true);
    list.SetText(2, 0, "now shown"); // a changed row keeps its state until Refilter
    EXPECT_TRUE(list.ListItems(2).Hidden);
    // Before this a, bb and c were shown at 1, 2 and 3; with "now shown" in second place they move
    // to 1, 3 and 4.
    list.Refilter();
    EXPECT_EQ(ShownTexts(list), (std::vector<std::string>{"a", "now shown", "bb", "c"}));
    // A new filter announces a layout even when no row moves, here as "layout 1 2 3 4".
    list.SetFilter(std::make_shared<NoX>());
    list.RemoveRows({5});    // only a hidden row
    list.RemoveRows({1, 3}); // "a" and "bb": shown at 1 and 3 of a, now shown, bb, c
    list.RemoveRows({1, 2}); // the two left
    // Removing only a hidden row still gives a notice, with a count of 0. Shown positions 1 and 3
    // are not one run and are told as a reset, while 1 and 2 are one run and fit a single "removed
    // 1 2".
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{
                                    "changed 2", "check 3", "layout?", "layout 1 3 4", "layout?",
                                    "layout 1 2 3 4", "removed 0 0", "reset", "removed 1 2"}));
}

TEST(ListView, ASortTellsWhereEachShownRowWent) {
    ListView list;
    list.AddRows({Row("c"), Row("x1"), Row("a"), Row("b")});
    list.SetFilter(std::make_shared<NoX>());
    Recorder recorder;
    list.AddObserver(&recorder);
    list.SetSort(0, SortOrder::Ascending, true);
    // Shown before: c, a, b; after: a, b, c (x1 sorts last, hidden).
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"layout?", "layout 3 1 2", "sort"}));
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"a", "b", "c", "x1"}));
    recorder.Notices.clear();
    list.SetSorted(false);
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"sort"})) << "no reorder, no layout";
}

struct ComboRecorder : ComboBoxObserver {
    int Selections = 0;
    void OnSelectionChanged() override { ++Selections; }
};

TEST(ComboBox, AnnouncesEveryChangeOfTheSelectionAndNoOther) {
    ComboBox combo;
    ComboRecorder recorder;
    combo.AddObserver(&recorder);
    combo.AddItem("/p/a.kpj");
    combo.AddItem("/p/b.kpj");
    // Adding items selects none of them: the index stays -1 and the text empty.
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "");

    combo.SetListIndex(1);
    // Choosing the entry that is already selected is silent, so the count stays at 1.
    combo.SetListIndex(1);
    EXPECT_EQ(recorder.Selections, 1);
    EXPECT_EQ(combo.Text(), "/p/b.kpj");
    EXPECT_EQ(ErrorNumberOf([&] { combo.SetListIndex(2); }), 9);
    EXPECT_EQ(combo.ListIndex(), 1);

    // Clearing takes the selection away with the items, which is a change and is announced.
    combo.Clear();
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(recorder.Selections, 2);
}

} // namespace
