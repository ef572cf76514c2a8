// SPDX-License-Identifier: MIT
#include "reports/TextReport.h"

#include "controls/ListView.h"

using controls::ListItem;
using controls::ListView;

void WriteTextReport(platform::FileSystem &files, ReportForm &form, const std::string &path) {
    const ListView &list = form.ListViewFiles;
    // The rows the filter shows, in order.
    const int rows = list.ShownCount();
    // Sized first, so the report is the one copy of the list's texts.
    std::size_t size = 0;
    for (int i = 1; i <= rows; ++i)
        for (int column = 0; column < ReportColumnCount; ++column)
            size += list.ListItems(list.ShownRow(i)).ColumnText(column).size() + 1; // "|" or CR
    std::string report;
    report.reserve(size + static_cast<std::size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        const ListItem &row = list.ListItems(list.ShownRow(i));
        report += row.Text;
        for (int column = 1; column < ReportColumnCount; ++column) {
            report += '|';
            report += row.ColumnText(column);
        }
        report += "\r\n";
    }
    files.WriteFile(path, report);
    SetReportCaption(form, path);
}
