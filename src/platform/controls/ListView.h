#pragma once
// The report-style list control: rows in their current order, each with a key, a text, nine
// sub-items, a selection and a check box; the sort state and the grid lines. Rows are counted
// from 1, as ListItems(1) is the first row. The model owns the row order: sorting reorders
// the rows here, never in a view.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Control.h"
#include "platform/controls/Observers.h"

namespace platform::controls {

struct ListItem {
    static constexpr int SubItemCount = 9;

    std::string Key;
    std::string Text;
    std::array<std::string, SubItemCount> SubItems; // SubItem(1) is SubItems[0]
    bool Selected = false;
    bool Checked = false;

    // 1 to 9; raises error 9 otherwise.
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

// What a view applies. Rows are 1-based.
class ListViewObserver {
  public:
    virtual ~ListViewObserver() = default;
    virtual void OnReset() {}
    virtual void OnRowsRemoved(int /*first*/, int /*count*/) {}
    virtual void OnRowChanged(int /*row*/) {}
    virtual void OnCheckChanged(int /*row*/) {}
    virtual void OnSelectionChanged() {}
    virtual void OnSortChanged() {}
    virtual void OnGridLinesChanged() {}
};

class ListView : public Control {
  public:
    // Negative, zero or positive as a sorts before, with or after b.
    using Compare = std::function<int(const std::string &a, const std::string &b)>;
    static constexpr int ColumnCount = 1 + ListItem::SubItemCount;

    ListView();

    int Count() const { return static_cast<int>(rows_.size()); }
    // 1 to Count; raises error 9 otherwise.
    const ListItem &ListItems(int row) const;

    // Appends the rows (placed by the sort when sorting is on); one reset notice.
    void AddRows(std::vector<ListItem> rows);
    void Clear();
    void Remove(int row);
    // Removes these rows (any order, no duplicates) in one pass; one notice.
    void RemoveRows(std::vector<int> rows);

    void SetText(int row, int column, const std::string &text);
    void SetItem(int row, ListItem item); // texts and key; check and selection kept
    void SetChecked(int row, bool checked);
    void SetSelected(int row, bool selected);
    // Exactly these rows selected, all others not; one notice. For a view's selection.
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
    void SetCompare(Compare compare);

    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool on);

    void AddObserver(ListViewObserver *observer) { observers_.Add(observer); }
    void RemoveObserver(ListViewObserver *observer) { observers_.Remove(observer); }

  private:
    ListItem &Row(int row);
    void SortRows();
    void SortStateChanged();

    std::vector<ListItem> rows_;
    std::vector<ColumnHeader> columnHeaders_;
    int sortKey_ = 0;
    SortOrder sortOrder_ = SortOrder::Ascending;
    bool sorted_ = false;
    bool gridLines_ = false;
    Compare compare_;
    Observers<ListViewObserver> observers_;
};

// The list control's text order: plain case-insensitive comparison ("10" before "9").
int CompareTextNoCase(const std::string &a, const std::string &b);

} // namespace platform::controls
