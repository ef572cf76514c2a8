// SPDX-License-Identifier: MIT
#include "documents/ListViewFiles.h"

#include <charconv>
#include <vector>

#include "documents/ReservationAge.h"

using controls::ListItem;
using controls::ListView;
using controls::SortOrder;

namespace {
// Turns file records into rows of the document list and finds the way back from a row to its
// record. A row carries texts for display and a Tag with the reservation time, and the comparers
// sort by number, release or Tag where plain text would give the wrong order. Rows and records are
// linked by folder and file name, not by key or row number, so sorting and removals on either side
// leave the link intact.
constexpr int TimeSubItem = 1;
constexpr int VersionSubItem = 2;
constexpr int CreatedSubItem = 5;
constexpr int SavedSubItem = 6;

// A row without a value sorts before every row with one.
template <class T> int CompareValues(const std::optional<T> &a, const std::optional<T> &b) {
    // Two missing values compare equal, which leaves the decision to the text order in ThenText.
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

// The whole text must be a number: from_chars stops at the first character it cannot use, so "12a"
// leaves at short of end and counts as no value, as does a number too large for 64 bits.
std::optional<std::int64_t> NumberOf(std::string_view text) {
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// "R11" is release 11, "R2008" comes after it.
std::optional<std::int64_t> ReleaseNumberOf(std::string_view text) {
    // Skips to the first digit or minus sign, so "R9" gives 9 and sorts before "R11", which text
    // order would reverse. A text with neither leaves an empty rest, which NumberOf rejects.
    std::size_t digits = 0;
    while (digits < text.size() && (text[digits] < '0' || text[digits] > '9') &&
           text[digits] != '-')
        ++digits;
    return NumberOf(text.substr(digits));
}

// The view points into the row's Tag, so the row must outlive the result.
std::optional<std::string_view> TimeOf(const ListItem &row) {
    return row.Tag.empty() ? std::nullopt : std::optional<std::string_view>(row.Tag);
}

// Equal values keep the text order, so "available" rows stand together.
int ThenText(int c, const ListItem &a, const ListItem &b, int column) {
    return c != 0 ? c : controls::CompareColumnText(a, b, column);
}

int CompareNumbers(const ListItem &a, const ListItem &b, int column) {
    return ThenText(CompareValues(NumberOf(a.ColumnText(column)), NumberOf(b.ColumnText(column))),
                    a, b, column);
}

int CompareReleases(const ListItem &a, const ListItem &b, int column) {
    return ThenText(
        CompareValues(ReleaseNumberOf(a.ColumnText(column)), ReleaseNumberOf(b.ColumnText(column))),
        a, b, column);
}

int CompareTimes(const ListItem &a, const ListItem &b, int column) {
    return ThenText(CompareValues(TimeOf(a), TimeOf(b)), a, b, column);
}

// The older the reservation, the greater its age; no reservation, no age.
int CompareAges(const ListItem &a, const ListItem &b, int column) {
    const auto timeA = TimeOf(a);
    const auto timeB = TimeOf(b);
    // The operands are swapped only when both rows have a time, so a row without one still sorts
    // first. With a held since 08:00 and b since 12:00, CompareValues gets 12:00 first and returns
    // 1: a has the greater age.
    const int c = timeA && timeB ? CompareValues(timeB, timeA) : CompareValues(timeA, timeB);
    return ThenText(c, a, b, column);
}

// Leaves Key, Tag, Checked and the age column alone; the callers set those they need.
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

// The title at index n heads sub-item n, with Text under index 0, so moving a title also means
// changing CopyTexts and the sub-item constants.
std::vector<controls::ColumnHeader> DocumentColumnHeaders() {
    return {{"Checked Out By", 1500},
            {"Checked Out Time", 1800},
            {"Checked Out Version", 1800},
            {"Dirty", 600},
            {"Health", 1440},
            {"Version first created", 2400},
            {"Version last saved", 2400},
            {"Browsername ", 1800},
            {"Filename", 1800},
            {"Filepath", 4000},
            {"Checked Out For", 1700}};
}

// CompareTimes and CompareAges read the Tag, not the column's text, so code that changes a row's
// reservation must renew its Tag as well.
void UseDocumentSortOrders(ListView &list) {
    list.SetCompare(TimeSubItem, CompareTimes);
    list.SetCompare(VersionSubItem, CompareNumbers);
    list.SetCompare(CreatedSubItem, CompareReleases);
    list.SetCompare(SavedSubItem, CompareReleases);
    list.SetCompare(AgeSubItem, CompareAges);
}

std::string TimeTag(const std::optional<cad::DateTime> &since) {
    return since ? cad::FormatServerTime(*since) : std::string();
}

ListItem RowOfRecord(const clsFile &record, std::int32_t n, const cad::DateTime &now) {
    ListItem item;
    item.Key = "A" + std::to_string(n);
    CopyTexts(item, record);
    item.Tag = TimeTag(record.CheckedOutSince());
    item.SubItem(AgeSubItem) = AgeText(record.CheckedOutSince(), now);
    // A holder text other than AvailableText ticks the box, even an empty one; RestoreCheckBox
    // applies the same test.
    item.Checked = record.CheckedOutBy() != AvailableText;
    return item;
}

void ListRecords(const clsFiles &records, ListView &list) {
    // Switched off before the rows go in, so that they stay in collection order.
    list.SetSorted(false);
    // Read once, so that the ages of one listing are all measured against the same moment.
    const cad::DateTime now = cad::LocalNow();
    const std::int32_t count = records.Count();
    std::vector<ListItem> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 1; n <= count; ++n)
        rows.push_back(RowOfRecord(*records.Item(n), n, now));
    list.AddRows(std::move(rows));
}

void WriteRecordToRow(ListView &list, int row, const clsFile &record, const cad::DateTime &now) {
    // Changes a copy, which carries Key, Selected and Checked along unchanged.
    ListItem item = list.ListItems(row);
    CopyTexts(item, record);
    item.Tag = TimeTag(record.CheckedOutSince());
    item.SubItem(AgeSubItem) = AgeText(record.CheckedOutSince(), now);
    list.SetItem(row, std::move(item));
}

// Renews Tag and age text together, because the age column shows the text but sorts by the Tag.
void WriteReservationAge(ListView &list, int row, const std::optional<cad::DateTime> &since,
                         const cad::DateTime &now) {
    ListItem item = list.ListItems(row);
    item.Tag = TimeTag(since);
    item.SubItem(AgeSubItem) = AgeText(since, now);
    list.SetItem(row, std::move(item));
}

std::int32_t RecordOfRow(const Session &session, const ListItem &row) {
    if (!session.Files)
        return -1;
    return session.Files->SearchFolderAndName(row.SubItem(FilePathSubItem),
                                              row.SubItem(FileNameSubItem));
}

std::string PathOfRow(platform::FileSystem &files, const ListItem &row) {
    return files.BuildPath(row.SubItem(FilePathSubItem), row.SubItem(FileNameSubItem));
}

// Columns count from 1 and sort keys from 0, so column 2 sorts by sub-item 1. A new column starts
// in ascending order.
void SortColumns(ListView &list, int column) {
    const int key = column - 1;
    SortOrder order = SortOrder::Ascending;
    // The key outlasts a new listing, so choosing the same column after ListRecords also reverses
    // the order.
    if (key == list.SortKey())
        order = list.Order() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    list.SetSort(key, order, true);
}

void SelectAll(ListView &list) {
    const int count = list.ShownCount();
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int position = 1; position <= count; ++position)
        rows.push_back(list.ShownRow(position));
    list.SetSelectedRows(rows);
}

void DeleteSelectedListViewItem(Session &session, ListView &list) {
    // Selected rows go in list order, each taking the first record that matches it at that
    // moment: the same rows and records as restarting at the top after every removal, in one
    // pass over the rows.
    std::vector<int> doomed;
    // Rows are only noted in the loop and removed after it, so row numbers and the item reference
    // stay valid while it runs.
    for (int row = 1; row <= list.Count(); ++row) {
        const ListItem &item = list.ListItems(row);
        if (!item.Selected)
            continue;
        doomed.push_back(row);
        // Looked up afresh for each row, because a removal shifts the positions behind it. A
        // result other than -1 also proves that session.Files is set. A row without a record is
        // still removed from the list.
        if (const std::int32_t position = RecordOfRow(session, item); position != -1)
            session.Files->Remove(position);
    }
    list.RemoveRows(std::move(doomed));
}

void RestoreCheckBox(ListView &list, int row) {
    // Rows count from 1; 0 or a number past the end is ignored.
    if (row < 1 || row > list.Count())
        return;
    list.SetChecked(row, list.ListItems(row).Text != AvailableText);
}
