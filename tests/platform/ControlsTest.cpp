/*
 * Pins down the list view and combo box models without any window: what they hold, how rows are
 * sorted and which notices their observers get. Recording observers turn notices into strings or a
 * count, so a test can compare what was announced as well as the resulting state. Rows count from
 * 1, while columns and combo box entries count from 0. Positions out of range raise a platform
 * failure with number 9, which a helper turns into a plain number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListView.h"

namespace {

using platform::controls::ComboBox;
using platform::controls::ComboBoxObserver;
using platform::controls::ListItem;
using platform::controls::ListView;
using platform::controls::ListViewObserver;
using platform::controls::SortOrder;

// Writes each notice with its arguments as text, so one comparison checks kind, row and order
// together.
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
};

// Text is column 0, and the version goes to column 2, the column that the sort tests use as their
// second key.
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

// Gives 0 when the step raises nothing. Other exceptions pass through and fail the test.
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
    // Three rows are added in one call and announced once, as a reset, not row by row.
    list.AddRows({Row("a"), Row("b"), Row("c")});
    list.SetText(2, 9, "/x");
    list.SetChecked(3, true);
    list.SetSelected(1, true);
    // Announced with the first row and the number of rows, hence "removed 2 1".
    list.Remove(2);
    // Row 1 is still selected here, yet clearing sends only the reset and no selection notice.
    list.Clear();
    EXPECT_EQ(recorder.Notices, (std::vector<std::string>{"reset", "changed 2", "check 3",
                                                          "selection", "removed 2 1", "reset"}));
}

TEST(ListView, RowsCountFromOneAndOutsideIsError9) {
    ListView list;
    list.AddRows({Row("a"), Row("b")});
    EXPECT_EQ(list.ListItems(1).Text, "a");
    // With two rows, 0 lies just before the first, 3 just past the last, and -1 is negative.
    for (int row : {0, 3, -1}) {
        EXPECT_EQ(ErrorNumberOf([&] { list.ListItems(row); }), 9) << row;
        EXPECT_EQ(ErrorNumberOf([&] { list.Remove(row); }), 9) << row;
    }
    // Columns count from 0, so ColumnCount is the first one outside.
    EXPECT_EQ(ErrorNumberOf([&] { list.SetText(1, ListView::ColumnCount, "x"); }), 9);
    // Row 1 is valid and row 3 is not. The whole request must be refused before any row is marked,
    // as the next check shows.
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
    // As text "10" comes before "2" and "2" before "9", so key 2 gives Alpha, gamma, alpha, beta.
    // Alpha and gamma tie at "10" and stay in the order they were added. Descending isn't the
    // ascending result read backwards: Alpha still precedes alpha.
    list.AddRows({Row("beta", "9"), Row("Alpha", "10"), Row("alpha", "2"), Row("gamma", "10")});
    list.SetSortKey(c.Key);
    list.SetSortOrder(c.Order);
    // Key and order are set first; switching sorting on then arranges the rows already there.
    list.SetSorted(true);
    EXPECT_EQ(Texts(list, 0), c.Expected);
}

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
    list.SetSorted(true);
    // Joins the sorted a and b, and the new rows are merged in: 0, a, b, c.
    list.AddRows({Row("c"), Row("0")});
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"0", "a", "b", "c"}));
    list.SetSorted(false);
    // With sorting off, earlier rows stay as they were and the new one goes to the end, although
    // "1" would sort right after "0".
    list.AddRows({Row("1")});
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"0", "a", "b", "c", "1"}));
}

TEST(ListView, AColumnsCompareReplacesItsTextOrderAlone) {
    ListView list;
    list.AddRows({Row("b", "10"), Row("a", "9"), Row("C", "10")});
    // Returns a negative, zero or positive number like a three-way compare. std::stoi throws on
    // text without a number, so each row needs a numeric version here.
    list.SetCompare(2, [](const ListItem &x, const ListItem &y, int column) {
        const int a = std::stoi(x.ColumnText(column));
        const int b = std::stoi(y.ColumnText(column));
        return a < b ? -1 : (a > b ? 1 : 0);
    });
    // By number 9 comes before 10, so a leads, where text order would put it last. b and C tie and
    // keep their order.
    list.SetSort(2, SortOrder::Ascending, true);
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"a", "b", "C"}));
    // Column 0 has no compare of its own and falls back to text without regard to case: C, b, a.
    list.SetSort(0, SortOrder::Descending, true);
    EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"C", "b", "a"}));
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
    // Adding entries selects nothing; -1 stands for no selection.
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "");

    combo.SetListIndex(1);
    // Choosing the selected entry again is no change, so the count stays at 1.
    combo.SetListIndex(1);
    EXPECT_EQ(recorder.Selections, 1);
    EXPECT_EQ(combo.Text(), "/p/b.kpj");
    // Two entries have the positions 0 and 1. A refused position leaves the selection where it
    // was.
    EXPECT_EQ(ErrorNumberOf([&] { combo.SetListIndex(2); }), 9);
    EXPECT_EQ(combo.ListIndex(), 1);

    // Clearing drops a selection that existed, which counts as the second change.
    combo.Clear();
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(recorder.Selections, 2);
}

} // namespace
