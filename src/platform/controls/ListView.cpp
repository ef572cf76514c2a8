/*
 * Keeps the rows of a list in display order and tells observers about each change after it is
 * made, so a view that reads back from a notice finds the final state. Row numbers from callers
 * are checked before rows change, and are turned into vector indexes by subtracting 1. Changes to
 * the sort state meet in SortStateChanged, which reorders the rows only while sorting is on;
 * AddRows sorts under the same condition. Editing a row's text does not move it.
 */
#include "platform/controls/ListView.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/Error.h"

namespace platform::controls {

namespace {

// Both ends are allowed. For an empty list the range is 1 to 0, so every row number is refused.
void CheckIndex(int index, int first, int last) {
    if (index < first || index > last) {
        Raise(ErrIndexOutOfRange);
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
    // Column 0 must be taken apart here, since SubItem refuses index 0.
    return column == 0 ? Text : SubItem(column);
}

int CompareTextNoCase(const std::string &a, const std::string &b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters: tolower is undefined for negative values other than EOF, which a plain
        // char above 7F may be.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // When one text begins the other, the shorter sorts first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

ListView::ListView() : compare_(CompareTextNoCase) {}

const ListItem &ListView::ListItems(int row) const {
    CheckIndex(row, 1, Count());
    return rows_[static_cast<std::size_t>(row - 1)];
}

ListItem &ListView::Row(int row) {
    CheckIndex(row, 1, Count());
    return rows_[static_cast<std::size_t>(row - 1)];
}

void ListView::AddRows(std::vector<ListItem> rows) {
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    // The new rows stand behind the old ones before this stable sort, so among equal texts the old
    // rows stay first.
    if (sorted_) {
        SortRows();
    }
    observers_.Notify([](ListViewObserver &o) { o.OnReset(); });
}

void ListView::Clear() {
    rows_.clear();
    observers_.Notify([](ListViewObserver &o) { o.OnReset(); });
}

void ListView::Remove(int row) {
    CheckIndex(row, 1, Count());
    rows_.erase(rows_.begin() + (row - 1));
    observers_.Notify([row](ListViewObserver &o) { o.OnRowsRemoved(row, 1); });
}

void ListView::RemoveRows(std::vector<int> rows) {
    // All numbers are checked before anything moves, so a bad one leaves the list as it was.
    for (int row : rows) {
        CheckIndex(row, 1, Count());
    }
    if (rows.empty()) {
        return;
    }
    std::sort(rows.begin(), rows.end());
    // The numbers mean positions before the removal, so the rows are marked first and closed up
    // afterwards in one pass.
    std::vector<bool> doomed(rows_.size(), false);
    for (int row : rows) {
        doomed[static_cast<std::size_t>(row - 1)] = true;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!doomed[i]) {
            // Skips moving a row onto itself while nothing before it has been removed.
            if (kept != i) {
                rows_[kept] = std::move(rows_[i]);
            }
            ++kept;
        }
    }
    rows_.resize(kept);
    // Without duplicates the span equals the count just when there is no gap: rows 3, 4, 5 give 5
    // - 3 + 1 = 3, while rows 2 and 5 give 4 against 2.
    const bool contiguous = rows.back() - rows.front() + 1 == static_cast<int>(rows.size());
    if (contiguous) {
        const int first = rows.front();
        const int count = static_cast<int>(rows.size());
        observers_.Notify([first, count](ListViewObserver &o) { o.OnRowsRemoved(first, count); });
    } else {
        // Scattered rows: one reset costs a view less than a notice per gap.
        observers_.Notify([](ListViewObserver &o) { o.OnReset(); });
    }
}

void ListView::SetText(int row, int column, const std::string &text) {
    CheckIndex(column, 0, ColumnCount - 1);
    ListItem &item = Row(row);
    (column == 0 ? item.Text : item.SubItem(column)) = text;
    observers_.Notify([row](ListViewObserver &o) { o.OnRowChanged(row); });
}

void ListView::SetItem(int row, ListItem item) {
    ListItem &target = Row(row);
    // The row's own marks are copied into item first, because the move below replaces the whole
    // row.
    item.Selected = target.Selected;
    item.Checked = target.Checked;
    target = std::move(item);
    observers_.Notify([row](ListViewObserver &o) { o.OnRowChanged(row); });
}

void ListView::SetChecked(int row, bool checked) {
    Row(row).Checked = checked;
    observers_.Notify([row](ListViewObserver &o) { o.OnCheckChanged(row); });
}

void ListView::SetSelected(int row, bool selected) {
    Row(row).Selected = selected;
    observers_.Notify([](ListViewObserver &o) { o.OnSelectionChanged(); });
}

void ListView::SetSelectedRows(const std::vector<int> &rows) {
    // Checked before the old selection is cleared, so a bad number leaves it untouched.
    for (int row : rows) {
        CheckIndex(row, 1, Count());
    }
    for (ListItem &item : rows_) {
        item.Selected = false;
    }
    for (int row : rows) {
        rows_[static_cast<std::size_t>(row - 1)].Selected = true;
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

// compare must hold a function: calling an empty std::function throws bad_function_call, and the
// sort would do so.
void ListView::SetCompare(Compare compare) {
    compare_ = std::move(compare);
    SortStateChanged();
}

// Observers are told even when sorting is off, since key and order may have changed. Switching
// sorting off leaves the rows in their present order.
void ListView::SortStateChanged() {
    if (sorted_) {
        SortRows();
    }
    observers_.Notify([](ListViewObserver &o) { o.OnSortChanged(); });
}

void ListView::SortRows() {
    // Stable, so that rows with equal texts keep their order.
    const int key = sortKey_;
    // Descending tests for c > 0 instead of negating c < 0: equal rows then compare false both
    // ways, as stable_sort requires, and keep their order.
    const bool descending = sortOrder_ == SortOrder::Descending;
    std::stable_sort(rows_.begin(), rows_.end(),
                     [this, key, descending](const ListItem &a, const ListItem &b) {
                         const int c = compare_(a.ColumnText(key), b.ColumnText(key));
                         return descending ? c > 0 : c < 0;
                     });
}

void ListView::SetGridLines(bool on) {
    gridLines_ = on;
    observers_.Notify([](ListViewObserver &o) { o.OnGridLinesChanged(); });
}

} // namespace platform::controls
