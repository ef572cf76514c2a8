// SPDX-License-Identifier: MIT
#pragma once
// The report-style list control: rows in their current order, each with a key, a text, ten
// sub-items, a tag, a selection, a check box and whether the filter hides it; the sort state
// and the grid lines. Rows are counted from 1, as ListItems(1) is the first row. The model
// owns the row order: sorting reorders the rows here, never in a view.
//
// Hidden rows: a filter hides rows from the view but never removes them. Whoever reads the
// rows in order for the user (a report) takes the shown ones, ShownRow(1) to
// ShownRow(ShownCount()), which is skipping the rows whose Hidden is set; a hidden row is
// never selected, so what acts on the selection (runs, Delete) acts on shown rows alone.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/Control.h"
#include "controls/Observers.h"

namespace controls {

struct ListItem {
    static constexpr int SubItemCount = 10;

    std::string Key;
    std::string Text;
    std::array<std::string, SubItemCount> SubItems; // SubItem(1) is SubItems[0]
    std::string Tag; // the program's own data of the row, never shown
    bool Selected = false;
    bool Checked = false;
    bool Hidden = false;

    // 1 to SubItemCount; raises error 9 otherwise.
    const std::string &SubItem(int index) const;
    std::string &SubItem(int index);
    // Column 0 is the text, column k the sub-item k.
    const std::string &ColumnText(int column) const;
};

enum class SortOrder { Ascending, Descending };

struct ColumnHeader {
    std::string Text;
    int Width = 1440; // twips
};

// What a view applies. Rows are positions among the shown rows, 1-based; a change of a hidden
// row is not announced.
class ListViewObserver {
  public:
    virtual ~ListViewObserver() = default;
    virtual void OnReset() {}
    // count is 0 when only hidden rows went.
    virtual void OnRowsRemoved(int /*first*/, int /*count*/) {}
    virtual void OnRowChanged(int /*row*/) {}
    virtual void OnCheckChanged(int /*row*/) {}
    virtual void OnSelectionChanged() {}
    // Around a reorder or a change of the shown rows. moved holds, for each row shown before
    // (index: old position - 1), its new position, 0 when it is no longer shown.
    virtual void OnLayoutAboutToChange() {}
    virtual void OnLayoutChanged(const std::vector<int> & /*moved*/) {}
    virtual void OnSortChanged() {}
    virtual void OnGridLinesChanged() {}
};

// Decides which rows are shown.
class RowFilter {
  public:
    virtual ~RowFilter() = default;
    // Once before each pass over the rows (a test may depend on the time of the pass).
    virtual void BeginPass() {}
    virtual bool Shows(const ListItem &row) const = 0;
};

class ListView : public Control {
  public:
    // Negative, zero or positive as row a sorts before, with or after row b by the column.
    using Compare = std::function<int(const ListItem &a, const ListItem &b, int column)>;
    static constexpr int ColumnCount = 1 + ListItem::SubItemCount;

    ListView();

    int Count() const { return static_cast<int>(rows_.size()); }
    // 1 to Count; raises error 9 otherwise.
    const ListItem &ListItems(int row) const;

    // The rows not hidden, in order: position 1 to ShownCount.
    int ShownCount() const { return static_cast<int>(shown_.size()); }
    const std::vector<int> &ShownRows() const { return shown_; }
    // The row at a position among the shown rows; raises error 9 outside 1 to ShownCount.
    int ShownRow(int position) const;
    // The position of a row among the shown rows, 0 when hidden; raises error 9 outside.
    int ShownPosition(int row) const;

    // Tests every row now and every row added later; nullptr shows every row. Rows newly
    // hidden lose their selection. A row whose texts change keeps its state until Refilter.
    void SetFilter(std::shared_ptr<RowFilter> filter);
    void Refilter();

    // Appends the rows (placed by the sort when sorting is on); one reset notice.
    void AddRows(std::vector<ListItem> rows);
    void Clear();
    void Remove(int row);
    // Removes these rows (any order, no duplicates) in one pass; one notice.
    void RemoveRows(std::vector<int> rows);

    void SetText(int row, int column, const std::string &text);
    void SetItem(int row, ListItem item); // texts and key; check and selection kept
    void SetChecked(int row, bool checked);
    // A hidden row stays unselected.
    void SetSelected(int row, bool selected);
    // Exactly these rows selected (hidden ones left out), all others not; one notice. For a
    // view's selection.
    void SetSelectedRows(const std::vector<int> &rows);

    // Fixed at design time; column 0 first.
    const std::vector<ColumnHeader> &ColumnHeaders() const { return columnHeaders_; }
    void SetColumnHeaders(std::vector<ColumnHeader> headers) {
        columnHeaders_ = std::move(headers);
    }

    int SortKey() const { return sortKey_; }
    SortOrder Order() const { return sortOrder_; }
    bool Sorted() const { return sorted_; }
    void SetSortKey(int column);
    void SetSortOrder(SortOrder order);
    // On: the rows are ordered by the sort column at once and after each fill.
    void SetSorted(bool sorted);
    // Key, order and switch at once, so the rows are ordered once.
    void SetSort(int column, SortOrder order, bool sorted);
    // The order of one column; every column starts with CompareTextNoCase on its texts.
    void SetCompare(int column, Compare compare);

    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool on);

    void AddObserver(ListViewObserver *observer) { observers_.Add(observer); }
    void RemoveObserver(ListViewObserver *observer) { observers_.Remove(observer); }

  private:
    ListItem &Row(int row);
    void RowChanged(int row);
    // Reorders the rows; the new row of each old one.
    std::vector<int> SortRows();
    void SortStateChanged();
    // Applies the filter to rows first to Count; true when a selection was dropped.
    bool FilterRows(int first);
    void IndexShownRows();
    // Runs a change of the row order or the hidden rows, given the new row (1-based) of each
    // old row, with its layout notices.
    template <class Change> void ChangeLayout(Change change);

    std::vector<ListItem> rows_;
    std::vector<int> shown_;      // the rows shown, in order
    std::vector<int> positionOf_; // per row, its position among the shown rows or 0
    std::shared_ptr<RowFilter> filter_;
    std::vector<ColumnHeader> columnHeaders_;
    int sortKey_ = 0;
    SortOrder sortOrder_ = SortOrder::Ascending;
    bool sorted_ = false;
    bool gridLines_ = false;
    std::array<Compare, ColumnCount> compares_;
    Observers<ListViewObserver> observers_;
};

// The list control's text order: plain case-insensitive comparison ("10" before "9").
int CompareTextNoCase(const std::string &a, const std::string &b);
// CompareTextNoCase on the column's texts.
int CompareColumnText(const ListItem &a, const ListItem &b, int column);

} // namespace controls
