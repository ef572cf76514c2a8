// SPDX-License-Identifier: MIT
#include "gui/ListViewModel.h"

#include "gui/QtText.h"

using controls::ListView;

namespace {

// Translates between the list's rows, counted from 1, and Qt's, counted from 0, and turns the
// list's notices into Qt's model signals. Reads go through ShownRow to the item, while rows_ holds
// the count Qt has been told and changes along with the signals. NoticeDepth raises applying_ for
// one scope, so nested notices keep Applying() true until the outermost ends.
class NoticeDepth {
  public:
    explicit NoticeDepth(int &depth) : depth_(depth) { ++depth_; }
    ~NoticeDepth() { --depth_; }
    NoticeDepth(const NoticeDepth &) = delete;
    NoticeDepth &operator=(const NoticeDepth &) = delete;

  private:
    int &depth_;
};

} // namespace

ListViewModel::ListViewModel(ListView &list, QObject *parent)
    : QAbstractTableModel(parent), list_(list), rows_(list.ShownCount()) {
    list_.AddObserver(this);
}

ListViewModel::~ListViewModel() {
    list_.RemoveObserver(this);
}

int ListViewModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ListViewModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ListView::ColumnCount;
}

QVariant ListViewModel::data(const QModelIndex &index, int role) const {
    // Checked against the list's own count, because during a removal the list is already shorter
    // than rows_.
    if (!index.isValid() || index.row() >= list_.ShownCount()) {
        return {};
    }
    const auto &item = list_.ListItems(list_.ShownRow(index.row() + 1));
    if (role == Qt::DisplayRole) {
        return ShownText(item.ColumnText(index.column()));
    }
    if (role == Qt::CheckStateRole && index.column() == 0) {
        return item.Checked ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto &headers = list_.ColumnHeaders();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(headers.size())) {
        return {};
    }
    return ShownText(headers[static_cast<std::size_t>(section)].Text);
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ListViewModel::OnReset() {
    const NoticeDepth applying(applying_);
    beginResetModel();
    rows_ = list_.ShownCount();
    endResetModel();
}

void ListViewModel::OnRowsRemoved(int first, int count) {
    // An empty range would hand beginRemoveRows a last row that lies before the first.
    if (count == 0) {
        return;
    }
    const NoticeDepth applying(applying_);
    // Removing 3 rows from row 5 on gives Qt's rows 4 to 6: 5 - 1 and 5 + 3 - 2.
    beginRemoveRows({}, first - 1, first + count - 2);
    rows_ -= count;
    endRemoveRows();
}

void ListViewModel::OnRowChanged(int row) {
    emit dataChanged(index(row - 1, 0), index(row - 1, ListView::ColumnCount - 1));
}

void ListViewModel::OnCheckChanged(int row) {
    emit dataChanged(index(row - 1, 0), index(row - 1, 0), {Qt::CheckStateRole});
}

void ListViewModel::OnLayoutAboutToChange() {
    // Raised by hand, since a scope guard cannot span two notices; OnLayoutChanged must follow, or
    // Applying() stays true.
    ++applying_; // until the layout has changed
    emit layoutAboutToBeChanged();
}

void ListViewModel::OnLayoutChanged(const std::vector<int> &moved) {
    // Taken before the decrement, so the depth runs 1, 2, 1 and never touches 0 on the way.
    const NoticeDepth applying(applying_);
    --applying_; // the depth taken when the change was announced
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        const auto at = static_cast<std::size_t>(old.row());
        // With moved = {2, 0, 1}, old row 0 goes to row 1, row 1 is no longer shown and its index
        // becomes invalid, and row 2 goes to row 0.
        const int position = at < moved.size() ? moved[at] : 0;
        after.push_back(position == 0 ? QModelIndex() : createIndex(position - 1, old.column()));
    }
    rows_ = list_.ShownCount();
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
