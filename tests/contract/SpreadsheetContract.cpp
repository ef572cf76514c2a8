// SPDX-License-Identifier: MIT
// The spreadsheet port's contract, the same cases for every application of the platform: what
// a report asks of it, read back from what the application saved.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"
#include "platform/Error.h"
#include "platform/Spreadsheet.h"

namespace {

// Drives a spreadsheet application through the platform's port and judges it by the saved file
// rather than by the live objects. A typical case gets a hidden application from Started, adds a
// workbook and a sheet, fills cells, closes the workbook to a path and quits; Saved then reads
// that path back, or gives nothing where no file was written. The close has to come before the
// quit, which drops open workbooks unsaved. Refusals are compared as numbers through
// FailureNumberOf. The suite is run once for each index below SpreadsheetCount.
constexpr int Locale = platform::LocaleEnglishUnitedStates;

// The test parameter is set before the fixture is constructed, so a member initializer may already
// call GetParam.
class SpreadsheetContract : public testing::TestWithParam<int> {
  protected:
    std::unique_ptr<ContractSpreadsheet> spreadsheet = MakeSpreadsheet(GetParam());
    ContractFolder folder;

    std::shared_ptr<platform::SpreadsheetApplication> Started() {
        auto application = spreadsheet->Automation().Create();
        application->SetVisible(false, Locale);
        return application;
    }
};

// Turns a refusal into a number to compare: 0 means the step ran through. Only platform::Failure
// is caught, so another exception still fails the test.
template <class Step> std::int32_t FailureNumberOf(Step &&step) {
    try {
        step();
    } catch (const platform::Failure &failure) {
        return failure.Number();
    }
    return 0;
}

TEST_P(SpreadsheetContract, SavesAReportShapedWorkbookUnderTheChosenName) {
    const std::string path = folder / "report.xlsx";
    {
        auto excel = Started();
        auto book = excel->Workbooks()->Add(Locale);
        auto sheet = book->Sheets()->Add();
        sheet->Activate();
        sheet->SetName("Pennaroc Summary");
        // The last row holds three two-byte UTF-8 letters, a negative number and an empty text.
        const char *rows[3][3] = {{"Name", "Size", "Note"},
                                  {"abcdefghij", "12", "x"},
                                  {"\xC3\xA4\xC3\xB6\xC3\xBC", "-7", ""}};
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 3; ++column)
                sheet->SetCell(row, column, rows[row - 1][column - 1]);
        // The filter is asked for from one cell; the application must widen it to the filled
        // block, A1:C3.
        auto a1 = excel->Range("A1");
        a1->Select();
        a1->AutoFilter();
        // Column D has no cells, and fitting it must not fail.
        for (const char *columns : {"A:A", "B:B", "C:C", "D:D"})
            sheet->Columns(columns)->EntireColumn()->AutoFit();
        book->Close(true, path);
        excel->Quit();
    }

    const std::optional<XlsxBook> saved = spreadsheet->Saved(path);
    ASSERT_TRUE(saved);
    // A new workbook already has one sheet, so the added one makes two.
    ASSERT_EQ(saved->Sheets.size(), 2u);
    EXPECT_EQ(saved->Sheets[0].Name, "Pennaroc Summary"); // before the one it had
    EXPECT_EQ(saved->Active, "Pennaroc Summary");
    const XlsxSheet &sheet = saved->Sheets[0];
    EXPECT_EQ(sheet.Filter, "A1:C3");
    EXPECT_EQ(sheet.Text(1, 3), "Note");
    EXPECT_EQ(sheet.Text(2, 1), "abcdefghij");
    EXPECT_EQ(sheet.Text(3, 1), "\xC3\xA4\xC3\xB6\xC3\xBC");
    EXPECT_EQ(sheet.Text(3, 3), "");
    // The text "12" was passed in, yet the cell must be stored as a number.
    EXPECT_EQ(sheet.Cells.at({2, 2}).Type, 'n');
    EXPECT_EQ(sheet.Text(3, 2), "-7");
    ASSERT_EQ(sheet.Widths.count("A"), 1u);
    ASSERT_EQ(sheet.Widths.count("B"), 1u);
    // The longest text in A has 10 characters, in B only 4 ("Size").
    EXPECT_GT(sheet.Widths.at("A"), sheet.Widths.at("B")); // the longer texts, the wider
}

// A file name may look like a formula; none must ever run as one, nor lose a character.
TEST_P(SpreadsheetContract, TextsThatLookLikeFormulasStayTheirText) {
    const char *texts[] = {
        "=1+1", "=HYPERLINK(\"http://x\")", "+3", "-x", "@SUM(A1)", "'quoted", "''", "R2008",
        "a=b"};
    const std::string path = folder / "texts.xlsx";
    {
        auto excel = Started();
        auto book = excel->Workbooks()->Add(Locale);
        auto sheet = book->Sheets()->Add();
        int row = 0;
        for (const char *text : texts)
            sheet->SetCell(++row, 1, text);
        book->Close(true, path);
        excel->Quit();
    }
    const std::optional<XlsxBook> saved = spreadsheet->Saved(path);
    ASSERT_TRUE(saved);
    // The added sheet goes before the one already there, hence index 0.
    const XlsxSheet &sheet = saved->Sheets.at(0);
    int row = 0;
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        ++row;
        ASSERT_EQ(sheet.Cells.count({row, 1}), 1u);
        // Even "+3" must be stored as text, where the plain "12" of the report becomes a number.
        EXPECT_EQ(sheet.Cells.at({row, 1}).Type, 's');
        EXPECT_EQ(sheet.Text(row, 1), text);
    }
}

TEST_P(SpreadsheetContract, AWorkbookIsClosedAfterItsCloseWhetherOrNotItWasWritten) {
    // The name beyond ASCII is split after \x9C because the b and e that follow are hex digits and
    // would be read into the escape.
    const struct {
        const char *Case;
        std::string Path;
        bool Written;
    } cases[] = {
        {"a folder that is there", folder / "book.xlsx", true},
        {"a name beyond ASCII",
         folder / "\xC3\x9C"
                  "bersicht \xE2\x80\x93 2026.xlsx",
         true},
        {"a folder that is not", folder / "missing/book.xlsx", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        auto excel = Started();
        auto book = excel->Workbooks()->Add(Locale);
        book->Sheets()->Add()->SetCell(1, 1, "cell");
        EXPECT_EQ(FailureNumberOf([&] { book->Close(true, c.Path); }) == 0, c.Written);
        // A failed save closes the workbook too, so using it afterwards is refused in all three
        // cases.
        EXPECT_NE(FailureNumberOf([&] { book->Sheets(); }), 0);
        EXPECT_EQ(spreadsheet->Saved(c.Path).has_value(), c.Written);
        excel->Quit();
    }
}

TEST_P(SpreadsheetContract, QuitEndsTheApplicationAndDropsItsWorkbooksUnsaved) {
    const std::string path = folder / "dropped.xlsx";
    auto excel = Started();
    auto book = excel->Workbooks()->Add(Locale);
    book->Sheets()->Add()->SetCell(1, 1, "cell");
    excel->Quit();
    // The handles outlive the application here; calls on them must raise a Failure.
    EXPECT_NE(FailureNumberOf([&] { excel->Workbooks(); }), 0);
    EXPECT_NE(FailureNumberOf([&] { book->Close(true, path); }), 0);
    EXPECT_FALSE(spreadsheet->Saved(path).has_value());
}

TEST_P(SpreadsheetContract, RefusesWhatTheApplicationCannotDoWithItsOwnError) {
    auto excel = Started();
    auto book = excel->Workbooks()->Add(Locale);
    auto sheet = book->Sheets()->Add();
    sheet->SetName("Pennaroc Summary");
    // "Sheet1" is the name of the sheet that the new workbook came with. The steps run later, in
    // the loop, on the objects captured by reference.
    const struct {
        const char *Case;
        std::function<void()> Step;
    } cases[] = {
        {"a reference that is none", [&] { excel->Range("not a cell"); }},
        {"columns that are none", [&] { sheet->Columns("1:Z"); }},
        {"the name of another sheet", [&] { sheet->SetName("Sheet1"); }},
        {"a name no sheet can have", [&] { sheet->SetName("a/b"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        EXPECT_EQ(FailureNumberOf(c.Step), platform::ErrSpreadsheetOperation);
    }
    // The two refused renames must leave the earlier name in place.
    EXPECT_EQ(sheet->Name(), "Pennaroc Summary");
    book->Close(false, "");
    excel->Quit();
}

// This test starts no application itself, so Attach has none to find and must raise a Failure.
TEST_P(SpreadsheetContract, AttachingFailsWhenNoApplicationRuns) {
    EXPECT_EQ(FailureNumberOf([&] { spreadsheet->Automation().Attach(); }), 429);
}

// The range excludes its end: a count of 1 gives index 0 alone. The names become part of the test
// names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(Each, SpreadsheetContract, testing::Range(0, SpreadsheetCount()),
                         [](const testing::TestParamInfo<int> &info) {
                             return SpreadsheetName(info.param);
                         });

} // namespace
