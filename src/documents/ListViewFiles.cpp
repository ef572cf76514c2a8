#include "documents/ListViewFiles.h"

#include <vector>

#include "documents/clsFiles.h"
#include "shell/FileFunctions.h"

using platform::controls::ListItem;
using platform::controls::ListView;
using platform::controls::SortOrder;

namespace {

void CopyTexts(ListItem &item, const clsFile &record) {
    item.Text = record.CheckedOutBy();
    item.SubItem(1) = record.CheckedOutTime();
    item.SubItem(2) = record.CheckedOutVersion();
    item.SubItem(3) = record.Dirty();
    item.SubItem(4) = record.HealthStatus();
    item.SubItem(5) = record.VersionCreated();
    item.SubItem(6) = record.VersionLastSaved();
    item.SubItem(7) = record.BrowserName();
    item.SubItem(FileNameSubItem) = record.FileName();
    item.SubItem(FilePathSubItem) = record.FilePath();
}
} // namespace

ListItem RowOfRecord(const clsFile &record, std::int32_t n) {
    ListItem item;
    item.Key = "A" + std::to_string(n);
    CopyTexts(item, record);
    item.Checked = record.CheckedOutBy() != AvailableText;
    return item;
}

void ListRecords(App &app, ListView &list) {
    list.SetSorted(false);
    const std::int32_t count = app.Files->Count();
    std::vector<ListItem> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 1; n <= count; ++n)
        rows.push_back(RowOfRecord(*app.Files->Item(n), n));
    list.AddRows(std::move(rows));
}

void WriteRecordToRow(ListView &list, int row, const clsFile &record) {
    ListItem item = list.ListItems(row);
    CopyTexts(item, record);
    list.SetItem(row, std::move(item));
}

std::int32_t RecordOfRow(App &app, const ListItem &row) {
    if (!app.Files)
        return -1;
    return app.Files->SearchFolderAndName(row.SubItem(FilePathSubItem),
                                          row.SubItem(FileNameSubItem));
}

std::string PathOfRow(App &app, const ListItem &row) {
    return FileSystemOf(app).BuildPath(row.SubItem(FilePathSubItem), row.SubItem(FileNameSubItem));
}

void SortColumns(ListView &list, int column) {
    const int key = column - 1;
    SortOrder order = SortOrder::Ascending;
    if (key == list.SortKey())
        order = list.Order() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    list.SetSort(key, order, true);
}

void SelectAll(ListView &list) {
    const int count = list.Count();
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 1; row <= count; ++row)
        rows.push_back(row);
    list.SetSelectedRows(rows);
}

void DeleteSelectedListViewItem(App &app, ListView &list) {
    // Selected rows go in list order, each taking the first record that matches it at that
    // moment: the same rows and records as restarting at the top after every removal, in one
    // pass over the rows.
    std::vector<int> doomed;
    for (int row = 1; row <= list.Count(); ++row) {
        const ListItem &item = list.ListItems(row);
        if (!item.Selected)
            continue;
        doomed.push_back(row);
        if (const std::int32_t position = RecordOfRow(app, item); position != -1)
            app.Files->Remove(position);
    }
    list.RemoveRows(std::move(doomed));
}

void RestoreCheckBox(ListView &list, int row) {
    if (row < 1 || row > list.Count())
        return;
    list.SetChecked(row, list.ListItems(row).Text != AvailableText);
}
