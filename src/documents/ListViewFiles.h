#pragma once
// The rows of the document list and the list's own procedures: the row layout, the link
// from a row to its record, sorting, select all, deleting rows with their records, and the
// check-box rule.
#include <cstdint>
#include <string>

#include "documents/DocumentStatus.h"
#include "documents/clsFile.h"
#include "platform/controls/ListView.h"
#include "shell/Declarations.h"

// The sub-items that link a row to its record.
inline constexpr int FileNameSubItem = 8;
inline constexpr int FilePathSubItem = 9;

// The row of record n: key "A<n>", the ten texts, checked when reserved.
platform::controls::ListItem RowOfRecord(const clsFile &record, std::int32_t n);
// Fills the (emptied) list with one row per record of app.Files, in collection order, with
// sorting switched off (key and order stay); one reset notice.
void ListRecords(App &app, platform::controls::ListView &list);
// Writes the record's texts into an existing row; its key and selection stay.
void WriteRecordToRow(platform::controls::ListView &list, int row, const clsFile &record);

// Position in app.Files of the record behind a row (the first with the row's folder and file
// name: a name alone is ambiguous across folders), -1 when there is none.
std::int32_t RecordOfRow(App &app, const platform::controls::ListItem &row);
// The path of the document a row shows, from its folder and file name columns.
std::string PathOfRow(App &app, const platform::controls::ListItem &row);

void SortColumns(platform::controls::ListView &list, int column);
void SelectAll(platform::controls::ListView &list);
// Removes the selected rows and, for each in list order, its record from app.Files.
void DeleteSelectedListViewItem(App &app, platform::controls::ListView &list);
// A click cannot change a check box for good: it shows whether the row is reserved.
void RestoreCheckBox(platform::controls::ListView &list, int row);
