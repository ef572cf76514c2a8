// SPDX-License-Identifier: MIT
// The spreadsheet report through automation, against an application that records each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/FormModel.h"
#include "controls/ListView.h"
#include "controls/SaveDialogSettings.h"
#include "platform/Error.h"
#include "platform/win32/AutomationSpreadsheet.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/WindowsSpreadsheet.h"
#include "reports/SpreadsheetReport.h"
#include "support/TempFolder.h"
#include "support/win32/RecordingSpreadsheet.h"

using namespace std::string_literals;

namespace {

// The literal is too large for a signed 32-bit integer, so the cast gives the negative value that
// the signed Scode fields hold. Its low word, 0x03EC, is 1004, the number the wCode case gives
// directly.
constexpr std::int32_t ApplicationDefined = static_cast<std::int32_t>(0x800A03EC);
constexpr std::int32_t Failed = static_cast<std::int32_t>(0x80004005); // E_FAIL

// The text serves as both key and first column. SubItem(1) becomes the report's second column; the
// other sub-items stay unset and are written as empty cells.
controls::ListItem Row(const std::string &text, const std::string &first) {
    controls::ListItem row;
    row.Key = text;
    row.Text = text;
    row.SubItem(1) = first;
    return row;
}

struct Report : testing::Test {
    TempFolder temp;
    const std::string path = temp / "summary.xls";
    RecordingSpreadsheet server;
    // Members are built in the order declared: server must exist before its ProgId is asked for
    // here, and form, saveDialog and list before report takes them. Destruction runs the other
    // way, so port is released before server.
    std::shared_ptr<platform::SpreadsheetAutomation> port = platform::MakeWindowsSpreadsheet(
        std::make_shared<platform::Win32FileSystem>(), server.ProgId());
    controls::FormModel form;
    controls::SaveDialogSettings saveDialog;
    controls::ListView list;
    ReportForm report{form, saveDialog, list};
    platform::ErrorRecord err;

    // The failure the save ended with; number 0 when it ended well.
    platform::Failure Save() {
        try {
            WriteSpreadsheetReport(*port, err, report, path);
        } catch (const platform::Failure &failure) {
            return failure;
        }
        return {0, ""};
    }

    // Nothing left running or held once the save is over, whatever became of it.
    void ExpectAllGone() {
        // These look at the fixture's own server, so a test that makes another server has to
        // repeat the checks on that one.
        EXPECT_EQ(server.RunningApplications(), 0);
        EXPECT_EQ(server.LiveObjects(), 0);
        EXPECT_FALSE(err.Pending());
    }
};

// The cell calls of one row of the report, column by column.
std::vector<std::string> CellCalls(int row, const std::vector<std::string> &values) {
    // Rows and columns count from 1 in the recorded text, while the vector index starts at 0. Row
    // 2 with "'=cmd" at index 1 gives Worksheet.Cells = 2, 2, "'=cmd".
    std::vector<std::string> calls;
    for (std::size_t column = 0; column < values.size(); ++column)
        calls.push_back("Worksheet.Cells = " + std::to_string(row) + ", " +
                        std::to_string(column + 1) + ", \"" + values[column] + "\"");
    return calls;
}

TEST_F(Report, AWholeSaveCallsTheApplicationInTheReportsOrder) {
    list.AddRows({Row("alice", "=cmd"), Row("bob", "12")});
    ASSERT_EQ(Save().Number(), 0);

    std::vector<std::string> expected = {"Application.Visible = false [1033]",
                                         "Application.Workbooks",
                                         "Workbooks.Add() [1033]",
                                         "Workbook.Sheets",
                                         "Sheets.Add()",
                                         "Worksheet.Activate()",
                                         "Worksheet.Name = \"Pennaroc Summary\""};
    // Three rows of ten columns make 30 cell calls. The text =cmd is expected with an apostrophe
    // in front, which keeps it from being a formula; unset columns are still written, as empty
    // text.
    const std::vector<std::vector<std::string>> rows = {
        {"Checked Out By", "Checked Out Time", "Checked Out Version", "Dirty", "Health",
         "Version first created", "Version last saved", "Browser Name", "File Name", "File Path"},
        {"alice", "'=cmd", "", "", "", "", "", "", "", ""},
        {"bob", "12", "", "", "", "", "", "", "", ""},
    };
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (const std::string &call : CellCalls(static_cast<int>(row + 1), rows[row]))
            expected.push_back(call);
    for (const char *call : {"Application.Range(\"A1\")", "Range.Select()", "Range.AutoFilter()"})
        expected.push_back(call);
    // The ten letters match the ten headings above, so a column added to the report needs a later
    // last letter here too.
    for (char column = 'A'; column <= 'J'; ++column) {
        expected.push_back("Worksheet.Columns(\""s + column + ":" + column + "\")");
        expected.push_back("Range.EntireColumn");
        expected.push_back("Range.AutoFit()");
    }
    expected.push_back("Workbook.Close(true, \"" + path + "\")");
    expected.push_back("Application.Quit()");
    EXPECT_EQ(server.Calls(), expected);

    const XlsxSheet sheet = server.Saved(path).Sheet("Pennaroc Summary");
    EXPECT_EQ(sheet.Filter, "A1:J3");
    // The apostrophe was only a typing prefix: the saved cell holds the text without it.
    EXPECT_EQ(sheet.Text(2, 2), "=cmd");
    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + path);
    ExpectAllGone();
}

// A failed step is skipped and the next one runs; a save that did not happen is the failure
// the application gave, with its number and text; the application goes in every case.
TEST_F(Report, AFailedCallKeepsTheServersErrorAndStillQuits) {
    // Call is the opening text of a recorded call. Each case sets exactly one of Scode and WCode.
    // A wCode of 1004 or a plain HRESULT comes back unchanged as the failure's number, while
    // ApplicationDefined comes back as ErrSpreadsheetOperation. The last case has no description,
    // so its text need only name the Close call.
    const struct {
        const char *Case;
        std::string Call;
        std::int32_t Scode;
        std::uint16_t WCode;
        std::string Description;
        std::int32_t Number; // of the save's failure; 0 when it saved
        std::string Text;
    } cases[] = {
        {"a cell", "Worksheet.Cells = 2, 1,", ApplicationDefined, 0, "Cell refused", 0, ""},
        {"the sheet's name", "Worksheet.Name =", ApplicationDefined, 0, "Name refused", 0, ""},
        {"the filter", "Range.AutoFilter", ApplicationDefined, 0, "No table", 0, ""},
        {"the new workbook", "Workbooks.Add", ApplicationDefined, 0,
         "Application-defined or object-defined error", platform::ErrSpreadsheetOperation,
         "Application-defined or object-defined error"},
        {"the save, by its wCode", "Workbook.Close(true", 0, 1004, "Cannot access 'summary.xls'.",
         1004, "Cannot access 'summary.xls'."},
        {"the save, by a plain HRESULT", "Workbook.Close(true",
         static_cast<std::int32_t>(0x80070005), 0, "Access is denied to the file.",
         static_cast<std::int32_t>(0x80070005), "Access is denied to the file."},
        {"the save, without EXCEPINFO", "Workbook.Close(true", Failed, 0, "", Failed, "(Close)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        RecordingSpreadsheet server;
        // The local server hides the fixture's, and port still carries the ProgId of that one, so
        // it has to be made again for the injected failure to meet the save.
        port = platform::MakeWindowsSpreadsheet(std::make_shared<platform::Win32FileSystem>(),
                                                server.ProgId());
        // The list belongs to the fixture and outlives the iteration; without clearing, rows from
        // earlier cases would pile up.
        list.Clear();
        list.AddRows({Row("alice", "x")});
        server.Fail(c.Call, c.Scode, c.WCode, c.Description);

        const platform::Failure failure = Save();
        EXPECT_EQ(failure.Number(), c.Number);
        // An empty Text is found in any string, so the cases that save pass here whatever the
        // text.
        EXPECT_NE(failure.Text().find(c.Text), std::string::npos) << failure.Text();
        // Ten columns give ten AutoFit calls, but after a failed Workbooks.Add there is no sheet
        // to size, so none are expected; Quit still comes last.
        const std::vector<std::string> calls = server.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "Application.Quit()");
        // Every step after the failed one was still asked for.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Range.AutoFit()"),
                  c.Call == "Workbooks.Add" ? 0 : 10);
        EXPECT_EQ(server.WasSaved(path), c.Number == 0);
        EXPECT_EQ(server.RunningApplications(), 0);
        EXPECT_EQ(server.LiveObjects(), 0);
        EXPECT_FALSE(err.Pending());
    }
}

TEST_F(Report, ACellThatFailsIsTheOnlyOneLeftEmpty) {
    list.AddRows({Row("alice", "first"), Row("bob", "second")});
    // Row 1 holds the headings, so cell 2, 2 is the sub-item of alice. The cells written before
    // and after it must keep their texts.
    server.Fail("Worksheet.Cells = 2, 2,", ApplicationDefined, 0, "Cell refused");
    ASSERT_EQ(Save().Number(), 0);
    const XlsxSheet sheet = server.Saved(path).Sheet("Pennaroc Summary");
    EXPECT_EQ(sheet.Text(2, 1), "alice");
    EXPECT_EQ(sheet.Text(2, 2), "");
    EXPECT_EQ(sheet.Text(3, 2), "second");
    ExpectAllGone();
}

// A user's own running application writes the report, keeps its visibility and stays open
// with only the report's workbook closed.
TEST_F(Report, ARunningApplicationIsUsedAndLeftRunning) {
    server.StartRunning();
    list.AddRows({Row("alice", "x")});
    ASSERT_EQ(Save().Number(), 0);
    const std::vector<std::string> calls = server.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Application.Workbooks");
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string &call) {
                                return call.rfind("Application.Visible", 0) == 0 ||
                                       call.rfind("Application.Quit", 0) == 0;
                            }),
              0);
    EXPECT_EQ(calls.back(), "Workbook.Close(true, \"" + path + "\")");
    EXPECT_TRUE(server.WasSaved(path));
    // The one application counted is that of StartRunning, so the save made none.
    EXPECT_EQ(server.ApplicationsMade(), 1);
    EXPECT_EQ(server.RunningApplications(), 1);
    EXPECT_EQ(server.LiveObjects(), 1); // the application alone, held by its own user
}

TEST_F(Report, WithoutAnApplicationToReachOrStartTheConnectionFails) {
    port = std::make_shared<platform::AutomationSpreadsheet>("Pennaroc.NoSuchApplication");
    list.AddRows({Row("alice", "x")});
    // Taken before the save, since a save that succeeds changes the caption.
    const std::string caption = form.Caption();
    const platform::Failure failure = Save();
    EXPECT_EQ(failure.Number(), platform::ErrOleConnection);
    EXPECT_EQ(failure.Text(), "OLE connection not possible");
    EXPECT_EQ(form.Caption(), caption);
    EXPECT_EQ(server.ApplicationsMade(), 0);
    EXPECT_FALSE(err.Pending());
}

TEST_F(Report, AnApplicationStartedAndDroppedWithoutQuitIsQuit) {
    {
        // Both handles live only in this block. The closing brace releases book and then excel
        // with no Quit asked for, so the Quit recorded below comes from the release itself.
        auto excel = port->Create();
        auto book = excel->Workbooks()->Add(platform::LocaleEnglishUnitedStates);
        EXPECT_EQ(server.RunningApplications(), 1);
    }
    EXPECT_EQ(server.Calls().back(), "Application.Quit()");
    EXPECT_EQ(server.RunningApplications(), 0);
    EXPECT_EQ(server.LiveObjects(), 0);
}

TEST(LiteralCellText, KeepsEveryTextTheTextItIs) {
    // An apostrophe goes in front where the text could be read as a formula: -1.5 is a number and
    // stays, -1-2 is not and gets one. A leading apostrophe is doubled because the first is taken
    // as the prefix; an equals sign further in, as in a=b, needs nothing.
    const struct {
        const char *Text;
        const char *Typed;
    } cases[] = {
        {"", ""},         {"plain", "plain"}, {"12", "12"},      {"-7", "-7"},
        {"-1.5", "-1.5"}, {"=1+1", "'=1+1"},  {"+3", "'+3"},     {"@SUM(A1)", "'@SUM(A1)"},
        {"-x", "'-x"},    {"-", "'-"},        {"-1-2", "'-1-2"}, {"'quoted", "''quoted"},
        {"a=b", "a=b"},   {"R2008", "R2008"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::LiteralCellText(c.Text), c.Typed) << c.Text;
}

} // namespace
