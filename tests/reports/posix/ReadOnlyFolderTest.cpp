// SPDX-License-Identifier: MIT
// Reports saved into a folder without write rights: Wine ignores the access lists that would
// refuse them on Windows, so these cases are Linux's.
#include <sys/stat.h>

#include "reports/ReportFixture.h"
#include "support/FolderEntries.h"

namespace {

using platform::Answer;
using platform::Pointer;
using namespace std::string_literals;

// Takes the write right from a folder with mode 0555, tries to save a report there, and checks
// that the save fails with permission denied, leaves no file and keeps the caption. The
// parameterised case goes through SaveReport, which turns the failure into a message box; the
// other two call the writers directly and catch platform::Failure. The rights are put back before
// the checks, so a fatal assertion can't leave a locked folder behind. The cases need an ordinary
// user, as root writes whatever the mode bits say.
class ReportIntoAFolderWithoutWriteRights : public ReportDriver,
                                            public testing::WithParamInterface<Format> {};

// The generator makes Format's Name the test's suffix, so each Name must be unique and hold only
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Formats, ReportIntoAFolderWithoutWriteRights, testing::ValuesIn(Formats),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_P(ReportIntoAFolderWithoutWriteRights, IsShownWithPathAndReasonAndSavesNothing) {
    Place(Documents());
    // An earlier report's caption is set first, so a failed save that touched the caption would
    // show.
    form.SetCaption("Corvane Pennaroc - " + temp / "earlier.txt");
    const std::string path = temp / ("locked/report"s + GetParam().Extension);
    std::filesystem::create_directory(temp / "locked");
    ::chmod((temp / "locked").c_str(), 0555);
    Choose(path, GetParam().FilterIndex);
    dialogs->QueueAnswer(Answer::OK);

    EXPECT_FALSE(SaveReport(ports, session, report, "Pennaroc Report", true));
    ::chmod((temp / "locked").c_str(), 0755);

    // Fatal, because the next line reads the second box and would run past the end if the failure
    // had not been shown.
    ASSERT_EQ(dialogs->Shown.size(), 2u);
    const ShownBox &box = dialogs->Shown[1];
    EXPECT_EQ(box.Text, "The report was not saved:\r" + path + "\rPermission denied: " + path);
    EXPECT_EQ(box.Title, "Corvane Pennaroc");
    EXPECT_EQ(box.Buttons, platform::Buttons::OK);
    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + temp / "earlier.txt");
    EXPECT_EQ(FolderEntries(temp / "locked"), std::set<std::string>{});
    EXPECT_EQ(pointer->Current(), Pointer::Default);
}

using TextReportIntoAFolderWithoutWriteRights = ReportFixture;

TEST_F(TextReportIntoAFolderWithoutWriteRights, RaisesTheFailureAndLeavesTheCaption) {
    Place(Documents());
    ::chmod(temp.Path().c_str(), 0555);
    try {
        WriteTextReport(*ports.FileSystem, report, temp / "report.txt");
        // ADD_FAILURE records the error and goes on, so the chmod after the try block runs on this
        // path too.
        ADD_FAILURE() << "written into a folder without write rights";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
    }
    ::chmod(temp.Path().c_str(), 0755);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
    EXPECT_EQ(form.Caption(), UnnamedReportCaption);
}

using SpreadsheetReportIntoAFolderWithoutWriteRights = ReportFixture;

TEST_F(SpreadsheetReportIntoAFolderWithoutWriteRights,
       RaisesTheFailureAfterClosingTheWorkbookAndQuitting) {
    Place(Documents());
    ::chmod(temp.Path().c_str(), 0555);
    const std::string path = temp / "report.xlsx";
    try {
        WriteSpreadsheetReport(*automation, session.Err, report, path);
        ADD_FAILURE() << "saved into a folder without write rights";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
        EXPECT_NE(failure.Text().find(path), std::string::npos) << failure.Text();
    }
    ::chmod(temp.Path().c_str(), 0755);

    ASSERT_EQ(automation->Created.size(), 1u);
    // The order matters: closing under the path is the save that fails, then the workbook is
    // closed unsaved, and only then does the application quit.
    EXPECT_EQ(
        automation->Created[0]->Calls,
        (std::vector<std::string>{"Visible false 1033", "Workbooks.Add 1033", "Range A1", "Select",
                                  "AutoFilter", "Close " + path, "Close unsaved", "Quit"}));
    EXPECT_EQ(automation->Created[0]->Inner->OpenWorkbooks(), 0);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
    EXPECT_EQ(form.Caption(), UnnamedReportCaption);
    // The writer is handed session.Err, and the failure must reach the caller as an exception
    // without also staying pending there.
    EXPECT_FALSE(session.Err.Pending());
}

} // namespace
