// SPDX-License-Identifier: MIT
#pragma once
// The rows of the document list and the list's own procedures: the row layout, the link
// from a row to its record, sorting, select all, deleting rows with their records, and the
// check-box rule.
//
// After the ten columns of the record comes "Checked Out For", the reservation's age (sub-item
// 10), which no report writes. A row's Tag is its reservation time in the server's text form
// ("YYYY-MM-DDTHH:MM:SS", so text order is time order), empty when nobody holds it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cad/ServerTime.h"
#include "controls/ListView.h"
#include "documents/DocumentStatus.h"
#include "documents/clsFile.h"
#include "documents/clsFiles.h"
#include "platform/FileSystem.h"
#include "shell/Session.h"

// The sub-items that link a row to its record, the words of a filter and the age.
inline constexpr int BrowserNameSubItem = 7;
inline constexpr int FileNameSubItem = 8;
inline constexpr int FilePathSubItem = 9;
inline constexpr int AgeSubItem = 10;

// The column titles, widths in twips.
std::vector<controls::ColumnHeader> DocumentColumnHeaders();
// Time, versions, releases and age in their own order; the other columns as text.
void UseDocumentSortOrders(controls::ListView &list);

// The row of record n: key "A<n>", the ten texts and the age at now, checked when reserved.
controls::ListItem RowOfRecord(const clsFile &record, std::int32_t n,
                               const cad::DateTime &now = cad::LocalNow());
// Fills the (emptied) list with one row per record, in collection order, with sorting
// switched off (key and order stay); one reset notice.
void ListRecords(const clsFiles &records, controls::ListView &list);
// Writes the record's texts into an existing row; its key and selection stay.
void WriteRecordToRow(controls::ListView &list, int row, const clsFile &record,
                      const cad::DateTime &now = cad::LocalNow());
// The row's Tag and age for a reservation made at `since` (nullopt: nobody holds it).
void WriteReservationAge(controls::ListView &list, int row,
                         const std::optional<cad::DateTime> &since,
                         const cad::DateTime &now = cad::LocalNow());
std::string TimeTag(const std::optional<cad::DateTime> &since);

// Position in the session's Files of the record behind a row (the first with the row's folder
// and file name: a name alone is ambiguous across folders), -1 when there is none or Files
// has been released.
std::int32_t RecordOfRow(const Session &session, const controls::ListItem &row);
// The path of the document a row shows, from its folder and file name columns.
std::string PathOfRow(platform::FileSystem &files, const controls::ListItem &row);

void SortColumns(controls::ListView &list, int column);
// Selects every row shown; hidden rows stay unselected.
void SelectAll(controls::ListView &list);
// Removes the selected rows and, for each in list order, its record from the session's Files.
void DeleteSelectedListViewItem(Session &session, controls::ListView &list);
// A click cannot change a check box for good: it shows whether the row is reserved.
void RestoreCheckBox(controls::ListView &list, int row);
