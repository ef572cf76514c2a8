// SPDX-License-Identifier: MIT
// The spreadsheet report where no spreadsheet application can be reached (the workbook's own
// cases, which read it back, are in SpreadsheetReportTest.cpp).
#include "reports/ReportFixture.h"
#include "support/FolderEntries.h"

namespace {

using SpreadsheetReport = ReportFixture;

TEST_F(SpreadsheetReport, FailsWithTheConnectionErrorWhenNoApplicationCanBeReached) {
    automation->CanCreate = false;
    Place(Documents());
    try {
        WriteSpreadsheetReport(*automation, session.Err, report, temp / "report.xlsx");
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), static_cast<std::int32_t>(0x80040004));
        EXPECT_EQ(failure.Text(), "OLE connection not possible");
    }
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
    EXPECT_EQ(form.Caption(), UnnamedReportCaption);
}

} // namespace
