// SPDX-License-Identifier: MIT
#include "controls/ListView.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <utility>

#include "platform/Error.h"

namespace controls {

namespace {

// Keeps the rows together with two indexes derived from their Hidden flags: shown_ lists the shown
// rows, positionOf_ leads from a row back to its position. Code that changes the number, order or
// hiding of rows must run IndexShownRows before it notifies, since observers work with those
// positions. Filter and sort changes go through ChangeLayout, which tells views where each shown
// row went; AddRows and Clear send a reset instead. Changes of text, check or selection leave both
// indexes alone.
void CheckIndex(int index, int first, int last) {
    if (index < first || index > last) {
        platform::Raise(platform::ErrIndexOutOfRange);
    }
}

} // namespace

const std::string &ListItem::SubItem(int index) const {
    CheckIndex(index, 1, SubItemCount);
    return SubItems[static_cast<std::size_t>(index - 1)];
}

std::string &ListItem::SubItem(int index) {
    CheckIndex(index, 1, SubItemCount);
    return SubItems[static_cast<std::size_t>(index - 1)];
}

const std::string &ListItem::ColumnText(int column) const {
    // A column below 0 or above SubItemCount reaches SubItem and raises there.
    return column == 0 ? Text : SubItem(column);
}

int CompareTextNoCase(const std::string &a, const std::string &b) {
    // Only the common length is compared byte by byte; when it matches, the shorter text sorts
    // first, so "Ab" against "abc" gives -1.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // from 128 up can have.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareColumnText(const ListItem &a, const ListItem &b, int column) {
    return CompareTextNoCase(a.ColumnText(column), b.ColumnText(column));
}

ListView::ListView() {
    // Each column needs a callable from the start, as calling an empty std::function throws.
    compares_.fill(CompareColumnText);
}

const ListItem &ListView::ListItems(int row) const {
    CheckIndex(row, 1, Count());
    return rows_[static_cast<std::size_t>(row - 1)];
}

ListItem &ListView::Row(int row) {
    CheckIndex(row, 1, Count());
    return rows_[static_cast<std::size_t>(row - 1)];
}

int ListView::ShownRow(int position) const {
    CheckIndex(position, 1, ShownCount());
    return shown_[static_cast<std::size_t>(position - 1)];
}

int ListView::ShownPosition(int row) const {
    CheckIndex(row, 1, Count());
    return positionOf_[static_cast<std::size_t>(row - 1)];
}

void ListView::IndexShownRows() {
    shown_.clear();
    // With three rows and the second hidden, shown_ becomes {1, 3} and positionOf_ {1, 0, 2}.
    positionOf_.assign(rows_.size(), 0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].Hidden) {
            shown_.push_back(static_cast<int>(i) + 1);
            positionOf_[i] = static_cast<int>(shown_.size());
        }
    }
}

bool ListView::FilterRows(int first) {
    if (filter_) {
        filter_->BeginPass();
    }
    bool dropped = false;
    for (auto i = static_cast<std::size_t>(first - 1); i < rows_.size(); ++i) {
        ListItem &item = rows_[i];
        // Without a filter this is false, so a pass after the filter is removed shows the rows
        // again.
        item.Hidden = filter_ && !filter_->Shows(item);
        // Keeps the rule that a hidden row is never selected. The caller learns of it and can
        // announce the selection once the indexes are rebuilt.
        if (item.Hidden && item.Selected) {
            item.Selected = false;
            dropped = true;
        }
    }
    return dropped;
}

template <class Change> void ListView::ChangeLayout(Change change) {
    // Sent before anything moves, while positions still match the rows a view knows.
    observers_.Notify([](ListViewObserver &o) { o.OnLayoutAboutToChange(); });
    // A copy, because IndexShownRows clears shown_.
    const std::vector<int> before = shown_;
    const std::vector<int> newRowOf = change(); // empty: no row moved
    IndexShownRows();
    std::vector<int> moved;
    moved.reserve(before.size());
    for (int row : before) {
        // With rows 1 and 3 shown before and newRowOf {3, 1, 2}, old row 1 is now row 3 and old
        // row 3 is row 2. The hidden row now comes first, positionOf_ is {0, 1, 2}, and moved
        // becomes {2, 1}.
        const int now = newRowOf.empty() ? row : newRowOf[static_cast<std::size_t>(row - 1)];
        moved.push_back(positionOf_[static_cast<std::size_t>(now - 1)]);
    }
    observers_.Notify([&moved](ListViewObserver &o) { o.OnLayoutChanged(moved); });
}

void ListView::SetFilter(std::shared_ptr<RowFilter> filter) {
    filter_ = std::move(filter);
    Refilter();
}

void ListView::Refilter() {
    bool dropped = false;
    ChangeLayout([this, &dropped] {
        dropped = FilterRows(1);
        return std::vector<int>{};
    });
    if (dropped) {
        observers_.Notify([](ListViewObserver &o) { o.OnSelectionChanged(); });
    }
}

void ListView::AddRows(std::vector<ListItem> rows) {
    // Taken before the insert, so that FilterRows tests the new rows alone and earlier ones keep
    // their state.
    const int first = Count() + 1;
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    FilterRows(first);
    if (sorted_) {
        // The returned mapping is not needed, as the reset below replaces any account of single
        // moves.
        SortRows();
    }
    IndexShownRows();
    observers_.Notify([](ListViewObserver &o) { o.OnReset(); });
}

void ListView::Clear() {
    rows_.clear();
    IndexShownRows();
    observers_.Notify([](ListViewObserver &o) { o.OnReset(); });
}

void ListView::Remove(int row) {
    RemoveRows({row});
}

void ListView::RemoveRows(std::vector<int> rows) {
    // All rows are checked before the first change, so a bad one raises with the list untouched.
    for (int row : rows) {
        CheckIndex(row, 1, Count());
    }
    if (rows.empty()) {
        return;
    }
    std::sort(rows.begin(), rows.end());
    std::vector<bool> doomed(rows_.size(), false);
    std::vector<int> positions; // ascending, as the rows are
    for (int row : rows) {
        doomed[static_cast<std::size_t>(row - 1)] = true;
        // Positions must be collected now; IndexShownRows below overwrites them.
        if (const int position = positionOf_[static_cast<std::size_t>(row - 1)]; position != 0) {
            positions.push_back(position);
        }
    }
    // Moves the kept rows forward in order. Removing rows 2 and 4 of five puts rows 1, 3 and 5 in
    // slots 0, 1 and 2, and resize cuts the rest. The test of kept against i avoids moving a row
    // onto itself.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!doomed[i]) {
            if (kept != i) {
                rows_[kept] = std::move(rows_[i]);
            }
            ++kept;
        }
    }
    rows_.resize(kept);
    IndexShownRows();
    // Positions 3, 4 and 5 span 5 - 3 + 1 = 3, equal to the count, so they go as one block; 3 and
    // 5 span 3 with a count of 2 and cause a reset. This relies on the rows being distinct.
    const int count = static_cast<int>(positions.size());
    if (count == 0) {
        observers_.Notify([](ListViewObserver &o) { o.OnRowsRemoved(0, 0); });
    } else if (positions.back() - positions.front() + 1 == count) {
        const int first = positions.front();
        observers_.Notify([first, count](ListViewObserver &o) { o.OnRowsRemoved(first, count); });
    } else {
        // Scattered rows: one reset costs a view less than a notice per gap.
        observers_.Notify([](ListViewObserver &o) { o.OnReset(); });
    }
}

void ListView::RowChanged(int row) {
    if (const int position = ShownPosition(row); position != 0) {
        observers_.Notify([position](ListViewObserver &o) { o.OnRowChanged(position); });
    }
}

// Neither sorts nor filters again, so the row stays where it is even if the new text belongs
// elsewhere.
void ListView::SetText(int row, int column, const std::string &text) {
    CheckIndex(column, 0, ColumnCount - 1);
    ListItem &item = Row(row);
    (column == 0 ? item.Text : item.SubItem(column)) = text;
    RowChanged(row);
}

void ListView::SetItem(int row, ListItem item) {
    ListItem &target = Row(row);
    // The assignment below replaces the whole item, Tag included, so the states to be kept are
    // copied into the new one first.
    item.Selected = target.Selected;
    item.Checked = target.Checked;
    item.Hidden = target.Hidden;
    target = std::move(item);
    RowChanged(row);
}

void ListView::SetChecked(int row, bool checked) {
    Row(row).Checked = checked;
    if (const int position = ShownPosition(row); position != 0) {
        observers_.Notify([position](ListViewObserver &o) { o.OnCheckChanged(position); });
    }
}

void ListView::SetSelected(int row, bool selected) {
    ListItem &item = Row(row);
    item.Selected = selected && !item.Hidden;
    observers_.Notify([](ListViewObserver &o) { o.OnSelectionChanged(); });
}

void ListView::SetSelectedRows(const std::vector<int> &rows) {
    // Checked first, so that a bad row raises before the old selection is cleared.
    for (int row : rows) {
        CheckIndex(row, 1, Count());
    }
    for (ListItem &item : rows_) {
        item.Selected = false;
    }
    for (int row : rows) {
        ListItem &item = rows_[static_cast<std::size_t>(row - 1)];
        item.Selected = !item.Hidden;
    }
    observers_.Notify([](ListViewObserver &o) { o.OnSelectionChanged(); });
}

void ListView::SetSortKey(int column) {
    CheckIndex(column, 0, ColumnCount - 1);
    sortKey_ = column;
    SortStateChanged();
}

void ListView::SetSortOrder(SortOrder order) {
    sortOrder_ = order;
    SortStateChanged();
}

void ListView::SetSorted(bool sorted) {
    sorted_ = sorted;
    SortStateChanged();
}

void ListView::SetSort(int column, SortOrder order, bool sorted) {
    CheckIndex(column, 0, ColumnCount - 1);
    sortKey_ = column;
    sortOrder_ = order;
    sorted_ = sorted;
    SortStateChanged();
}

void ListView::SetCompare(int column, Compare compare) {
    CheckIndex(column, 0, ColumnCount - 1);
    compares_[static_cast<std::size_t>(column)] = std::move(compare);
    SortStateChanged();
}

void ListView::SortStateChanged() {
    // Switching sorting off leaves the rows in their last order; OnSortChanged is sent either way.
    if (sorted_) {
        ChangeLayout([this] { return SortRows(); });
    }
    observers_.Notify([](ListViewObserver &o) { o.OnSortChanged(); });
}

std::vector<int> ListView::SortRows() {
    // Stable, so that rows with equal texts keep their order; the rows move once, after the
    // order of their indexes is known.
    const int key = sortKey_;
    const bool descending = sortOrder_ == SortOrder::Descending;
    const Compare &compare = compares_[static_cast<std::size_t>(key)];
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c =
            compare(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)], key);
        // Descending swaps the test instead of reversing the result, so equal rows keep their
        // order in both directions.
        return descending ? c > 0 : c < 0;
    });
    std::vector<ListItem> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRowOf(rows_.size());
    // Texts C, A, B in ascending order give order {1, 2, 0}, counted from 0, and newRowOf {3, 1,
    // 2}, counted from 1 as ChangeLayout expects.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto old = static_cast<std::size_t>(order[k]);
        sorted.push_back(std::move(rows_[old]));
        newRowOf[old] = static_cast<int>(k) + 1;
    }
    rows_ = std::move(sorted);
    return newRowOf;
}

void ListView::SetGridLines(bool on) {
    gridLines_ = on;
    observers_.Notify([](ListViewObserver &o) { o.OnGridLinesChanged(); });
}

} // namespace controls
