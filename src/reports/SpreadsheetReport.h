// SPDX-License-Identifier: MIT
#pragma once
// The spreadsheet report: a new workbook through the spreadsheet application, with the sheet
// "Pennaroc Summary" holding the ten headers, one row per list row in the list's order, an
// AutoFilter over the table and fitted columns, saved under the path.
#include <string>

#include "platform/Error.h"
#include "platform/Spreadsheet.h"
#include "reports/ReportForm.h"

// Single steps that fail are skipped, but never the save: when the workbook was not written
// to path, its failure is raised after the workbook was closed and an application started
// here was quit, and the caption is left alone. With no application to reach or start it
// fails with 0x80040004 "OLE connection not possible" before anything is written. The steps
// go through err, the session's pending error, which is clear again however it ends.
void WriteSpreadsheetReport(platform::SpreadsheetAutomation &automation, platform::ErrorRecord &err,
                            ReportForm &form, const std::string &path);
