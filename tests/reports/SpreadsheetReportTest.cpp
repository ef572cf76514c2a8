// SPDX-License-Identifier: MIT
#include "reports/ReportFixture.h"

#include "support/FolderEntries.h"
#include "support/XlsxReader.h"

namespace {

using SpreadsheetReport = ReportFixture;

// Writes the spreadsheet report and reads the workbook back to compare it with the list. Two
// records are checked: the file's cells, filter and widths, and the calls the application
// received. An application created for the report is hidden first and quit after its workbook is
// closed, while one already running gets neither call. The headers stand in the column order of
// the list's texts, so index 0 belongs to sheet column 1.
const Texts Headers = {
    "Checked Out By",        "Checked Out Time",   "Checked Out Version", "Dirty",     "Health",
    "Version first created", "Version last saved", "Browser Name",        "File Name", "File Path"};

// Counts characters of UTF-8 text instead of bytes. Continuation bytes have the bits 10xxxxxx and
// add nothing, so the two bytes C3 A8 count as one.
std::size_t Characters(const std::string &text) {
    std::size_t count = 0;
    for (char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// The rows the sheet shows below its headers, as texts.
std::vector<Texts> RowsOf(const XlsxSheet &sheet) {
    std::vector<Texts> rows;
    // Sheet rows and columns count from 1 and row 1 is the headers. A sheet with MaxRow 1 gives no
    // rows.
    for (int row = 2; row <= sheet.MaxRow; ++row) {
        Texts texts;
        for (int column = 1; column <= 10; ++column)
            texts[static_cast<std::size_t>(column - 1)] = sheet.Text(row, column);
        rows.push_back(texts);
    }
    return rows;
}

TEST_F(SpreadsheetReport, WritesTheSummarySheetThroughAHiddenApplicationItQuits) {
    Place(Documents());
    const std::string path = temp / "report.xlsx";
    WriteSpreadsheetReport(*automation, session.Err, report, path);

    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + path);
    ASSERT_EQ(automation->Created.size(), 1u);
    const RecordingApplication &excel = *automation->Created[0];
    // The whole list is compared, so an extra call or another order fails: hidden before the
    // workbook is added, closed under the path before quitting.
    EXPECT_EQ(excel.Calls,
              (std::vector<std::string>{"Visible false 1033", "Workbooks.Add 1033", "Range A1",
                                        "Select", "AutoFilter", "Close " + path, "Quit"}));
    EXPECT_EQ(excel.Inner->OpenWorkbooks(), 0);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{"report.xlsx"});

    const XlsxBook book = ReadXlsx(path);
    EXPECT_EQ(book.Active, "Pennaroc Summary");
    const XlsxSheet &sheet = book.Sheet("Pennaroc Summary");
    for (int column = 1; column <= 10; ++column)
        EXPECT_EQ(sheet.Text(1, column), Headers[static_cast<std::size_t>(column - 1)]);
    // Compares shown texts only; a number stored as text would pass here, which is why cell types
    // are checked separately below.
    EXPECT_EQ(RowsOf(sheet), Documents());
    EXPECT_EQ(sheet.Filter, "A1:J4");
    // Versions are numbers; the browser name that looks like a formula is text.
    EXPECT_EQ(sheet.Cells.at({3, 3}).Type, 'n');
    // The key is row, then column: the third document's browser name, "=cmd|' /C calc'!A0", must
    // be stored as text and not as a formula.
    EXPECT_EQ(sheet.Cells.at({4, 8}).Type, 's');
    EXPECT_EQ(sheet.Cells.at({4, 9}).Type, 's');
    for (std::size_t column = 0; column < 10; ++column) {
        // A column is as wide as its longest text or header, plus one. Column J has
        // "/work/draw-ings" with 15 characters against 9 in "File Path", so about 16 is expected;
        // column A is ruled by its header, 14 plus one.
        std::size_t longest = Characters(Headers[column]);
        for (const Texts &row : Documents())
            longest = std::max(longest, Characters(row[column]));
        const std::string letter(1, static_cast<char>('A' + column));
        ASSERT_EQ(sheet.Widths.count(letter), 1u) << letter;
        EXPECT_NEAR(sheet.Widths.at(letter), static_cast<double>(longest) + 1, 0.75) << letter;
    }
}

// A file name from disk in another encoding or with a control character in it still gives a
// workbook that opens, showing where a character could not be.
TEST_F(SpreadsheetReport, ListTextsThatAreNotXmlCharactersStillGiveAWorkbookThatOpens) {
    std::vector<Texts> rows = Documents();
    // DF followed by "e" is not valid UTF-8. The literal is split because "e" is a hex digit and
    // would otherwise join the escape.
    rows[0][8] = "Stra\xDF"
                 "e.kpt";
    rows[1][9] = "/work/a\x01"
                 "b\rc";
    // The length is given because the text contains a zero byte: 3 + 1 + 6 = 10. Without it the
    // string would end after "nul".
    rows[2][7] = std::string("nul\0inside", 10);
    Place(rows);
    const std::string path = temp / "hostile.xlsx";
    WriteSpreadsheetReport(*automation, session.Err, report, path);

    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + path);
    const XlsxSheet sheet = ReadXlsx(path).Sheet("Pennaroc Summary");
    // A byte that is no valid UTF-8 becomes U+FFFD. The control characters below become the symbol
    // at U+2400 plus their code, so 01 gives U+2401 and 0D gives U+240D.
    EXPECT_EQ(sheet.Text(2, 9), "Stra\uFFFD"
                                "e.kpt");
    EXPECT_EQ(sheet.Text(3, 10), "/work/a\u2401"
                                 "b\u240D"
                                 "c");
    EXPECT_EQ(sheet.Text(4, 8), "nul\u2400inside");
    EXPECT_EQ(sheet.Text(4, 9), "a|b.kdw");
}

TEST_F(SpreadsheetReport, WritesASortedListSorted) {
    Place(Documents());
    // Sort key 8 is the file name, which is sheet column 9. Placed as bracket, main, a|b, the rows
    // must come out as main, bracket, a|b.
    list.SetSortKey(8);
    list.SetSortOrder(controls::SortOrder::Descending);
    list.SetSorted(true);
    const std::string path = temp / "sorted.xlsx";
    WriteSpreadsheetReport(*automation, session.Err, report, path);

    const XlsxSheet sheet = ReadXlsx(path).Sheet("Pennaroc Summary");
    EXPECT_EQ(sheet.Text(2, 9), "main.kam");
    EXPECT_EQ(sheet.Text(3, 9), "bracket.kpt");
    EXPECT_EQ(sheet.Text(4, 9), "a|b.kdw");
}

// Nothing is placed, so the filter covers the header row alone.
TEST_F(SpreadsheetReport, WritesTheHeadersWithTheirFilterForAnEmptyList) {
    const std::string path = temp / "empty.xlsx";
    WriteSpreadsheetReport(*automation, session.Err, report, path);

    const XlsxSheet sheet = ReadXlsx(path).Sheet("Pennaroc Summary");
    EXPECT_EQ(sheet.MaxRow, 1);
    EXPECT_EQ(sheet.Text(1, 10), "File Path");
    EXPECT_EQ(sheet.Filter, "A1:J1");
    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + path);
}

TEST_F(SpreadsheetReport, UsesARunningApplicationAndLeavesItRunningAsItWas) {
    // Uses the ports' file system, so the report lands where the test reads it.
    automation->Running = std::make_shared<RecordingApplication>(ports.FileSystem);
    Place(Documents());
    const std::string path = temp / "report.xlsx";
    WriteSpreadsheetReport(*automation, session.Err, report, path);

    const RecordingApplication &excel = *automation->Running;
    EXPECT_TRUE(automation->Created.empty());
    // Neither "Visible" nor "Quit" may appear: the application was there before the report and
    // must outlive it.
    EXPECT_EQ(excel.Calls, (std::vector<std::string>{"Workbooks.Add 1033", "Range A1", "Select",
                                                     "AutoFilter", "Close " + path}));
    EXPECT_TRUE(excel.Inner->Running());
    EXPECT_EQ(excel.Inner->OpenWorkbooks(), 0); // only the report's workbook, and it is closed
    EXPECT_EQ(RowsOf(ReadXlsx(path).Sheet("Pennaroc Summary")), Documents());
}

TEST_F(SpreadsheetReport, FailsWithTheConnectionErrorWhenNoApplicationCanBeReached) {
    // Attach and Create now both throw 429, and the writer must turn that into its own error
    // number and text.
    automation->CanCreate = false;
    Place(Documents());
    try {
        WriteSpreadsheetReport(*automation, session.Err, report, temp / "report.xlsx");
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure &failure) {
        // The constant does not fit a signed 32-bit number, so it is cast to the negative value
        // that Number gives.
        EXPECT_EQ(failure.Number(), static_cast<std::int32_t>(0x80040004));
        EXPECT_EQ(failure.Text(), "OLE connection not possible");
    }
    // The failure comes before any file is made, and the caption must not name one.
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
    EXPECT_EQ(form.Caption(), UnnamedReportCaption);
}

} // namespace
