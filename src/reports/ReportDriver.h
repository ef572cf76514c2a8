// SPDX-License-Identifier: MIT
#pragma once
// "&Save" and "Save &As...": the report driver decides the file (asking for it, or taking it
// from the caption), asks before replacing a file it was given in the dialog, and writes the
// list with the writer of the save dialog's filter index (1 spreadsheet, 2 text).
#include <string>

#include "reports/ReportForm.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// The save dialog's formats, in the order of the writers' filter indexes.
inline constexpr const char *ReportSaveFilter =
    "Excel Workbook (*.xlsx)|*.xlsx|Pennaroc Report (*.txt)|*.txt";

// True when a report was written. A writer's failure is shown (the path and the reason) and
// gives false, so the caption keeps its old name; an old report is replaced only by a
// complete new one.
bool SaveReport(const Ports &ports, Session &session, ReportForm &form, const std::string &proposed,
                bool saveAs);

// The save dialog with the proposed name, opening in programFolder until a name was chosen in
// it; the chosen full path (with the selected filter's extension when the name has none), or ""
// on Cancel. A name typed with the extension of one of the filters selects that filter's format.
std::string AskSaveFileName(const Ports &ports, const std::string &programFolder, ReportForm &form,
                            const std::string &proposed);
