// SPDX-License-Identifier: MIT
#include "reports/SpreadsheetReport.h"

#include <array>
#include <memory>
#include <optional>

#include "controls/ListView.h"
#include "platform/Error.h"
#include "platform/Spreadsheet.h"
#include "reports/ReportForm.h"

using controls::ListView;
using platform::ContinuePast;
using platform::Failure;
using platform::LocaleEnglishUnitedStates;

namespace {

// Fills a new workbook through the spreadsheet application and writes it to disk by closing it
// with the path. Steps run through ContinuePast, so one that fails does not stop the next; only a
// failure to add the workbook or to save it is kept in notSaved and thrown once everything is
// closed and released. Application, workbook, sheet and range are each obtained from an earlier
// one, so a missing object makes the steps that depend on it fail in turn. The caption is set
// last, after a successful save.
constexpr std::array<const char *, ReportColumnCount> Headers = {
    "Checked Out By",        "Checked Out Time",   "Checked Out Version", "Dirty",     "Health",
    "Version first created", "Version last saved", "Browser Name",        "File Name", "File Path"};

// A step on an object that was never obtained fails as on the platform.
template <class T> T &Object(const std::shared_ptr<T> &object) {
    // Raising here turns a null object into an ordinary failed step that ContinuePast can pass
    // over, where dereferencing it would be undefined behaviour.
    if (!object)
        platform::Raise(platform::ErrObjectNotSet);
    return *object;
}

// Takes a copy, because the cleanup steps that follow reuse and clear the same record.
Failure PendingFailure(const platform::ErrorRecord &err) {
    return {err.Number, err.Description};
}

std::string ColumnRange(int column) {
    // Column counts from 0: 0 gives "A:A" and 9 gives "J:J". One letter is enough for up to 26
    // columns.
    const std::string letter(1, static_cast<char>('A' + column));
    return letter + ":" + letter;
}

} // namespace

void WriteSpreadsheetReport(platform::SpreadsheetAutomation &automation, platform::ErrorRecord &err,
                            ReportForm &form, const std::string &path) {
    err.Clear();
    std::shared_ptr<platform::SpreadsheetApplication> excel;
    bool started = false;
    // A failed call and a null result are treated alike: first try a running application, then
    // start one.
    if (!ContinuePast(err, [&] { excel = automation.Attach(); }) || !excel) {
        err.Clear();
        if (!ContinuePast(err, [&] { excel = automation.Create(); }) || !excel) {
            err.Clear();
            platform::Raise(platform::ErrOleConnection);
        }
        // Only an application started here is hidden and later quit; one that was already running
        // may hold the user's own workbooks.
        started = true;
    }
    if (started)
        ContinuePast(err, [&] { excel->SetVisible(false, LocaleEnglishUnitedStates); });

    std::shared_ptr<platform::SpreadsheetWorkbook> book;
    std::optional<Failure> notSaved;
    // Without a workbook the sheet steps below all fail and are skipped, and this first failure is
    // the one reported.
    if (!ContinuePast(err, [&] { book = excel->Workbooks()->Add(LocaleEnglishUnitedStates); }))
        notSaved = PendingFailure(err);

    std::shared_ptr<platform::SpreadsheetWorksheet> sheet;
    ContinuePast(err, [&] { sheet = Object(book).Sheets()->Add(); });
    ContinuePast(err, [&] { Object(sheet).Activate(); });
    ContinuePast(err, [&] { Object(sheet).SetName("Pennaroc Summary"); });
    for (int column = 1; column <= ReportColumnCount; ++column)
        ContinuePast(err, [&] { Object(sheet).SetCell(1, column, Headers[column - 1]); });

    const ListView &list = form.ListViewFiles;
    // The rows the filter shows, in order.
    const int rows = list.ShownCount();
    for (int i = 1; i <= rows; ++i)
        for (int column = 1; column <= ReportColumnCount; ++column)
            ContinuePast(err, [&] {
                // Sheet rows and columns count from 1 with the headers in row 1, while ColumnText
                // counts from 0: shown row 1, column 10 puts ColumnText(9) into row 2.
                Object(sheet).SetCell(i + 1, column,
                                      list.ListItems(list.ShownRow(i)).ColumnText(column - 1));
            });

    std::shared_ptr<platform::SpreadsheetRange> range;
    // The range is asked of the application, which means its active sheet, so the sheet has to be
    // activated first.
    ContinuePast(err, [&] { range = excel->Range("A1"); });
    ContinuePast(err, [&] { Object(range).Select(); });
    ContinuePast(err, [&] { Object(range).AutoFilter(); });
    for (int column = 0; column < ReportColumnCount; ++column)
        ContinuePast(err, [&] {
            Object(Object(Object(sheet).Columns(ColumnRange(column))).EntireColumn()).AutoFit();
        });

    // This close is what writes the file. When there is no workbook, notSaved already holds the
    // reason.
    if (book && !ContinuePast(err, [&] { book->Close(true, path); })) {
        notSaved = PendingFailure(err);
        // An application that kept the workbook open after a failed save must not keep it.
        ContinuePast(err, [&] { book->Close(false, ""); });
    }
    if (started)
        ContinuePast(err, [&] { excel->Quit(); });

    range.reset();
    sheet.reset();
    book.reset();
    excel.reset();
    // Clears what skipped steps left behind, before the throw as well as before a normal return.
    err.Clear();
    if (notSaved)
        throw *notSaved;
    SetReportCaption(form, path);
}
