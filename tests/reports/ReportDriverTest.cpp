// SPDX-License-Identifier: MIT
#include "reports/ReportFixture.h"

#include <filesystem>

#include "support/FolderEntries.h"
#include "support/XlsxReader.h"

using namespace std::string_literals;

namespace {

using platform::Answer;
using platform::Pointer;

// Runs SaveReport from the save command down to the file on disk. Tests place rows in the list,
// queue the dialog answers, call SaveReport and then look at the file, the caption, the filter
// index, the boxes shown and the pointer. The window's caption carries the known file from one
// save to the next, so a later plain save goes there without a dialog. Answers have to be queued
// before the call and in the order of the boxes, and the fixture expects none to be left over.
class ReportDriverByFormat : public ReportDriver, public testing::WithParamInterface<Format> {};

// The generator returns the format's name, so the instances end in "Spreadsheet" and "Text"
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Formats, ReportDriverByFormat, testing::ValuesIn(Formats),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_P(ReportDriverByFormat, SaveOnAnUnnamedListAsksInTheProgramsFolderAndNamesTheFile) {
    Place(Documents());
    // The chosen name has no extension, so the format's own must be added: filter 2 gives
    // "Pennaroc Report.txt".
    Choose(temp / "Pennaroc Report", GetParam().FilterIndex);
    EXPECT_TRUE(SaveReport(ports, session, report, "Pennaroc Report", false));

    const ShownBox &box = OnlyBox();
    EXPECT_EQ(box.Kind, "save");
    EXPECT_EQ(box.File.InitialFolder, session.ProgramFolder);
    EXPECT_EQ(box.File.FileName, "Pennaroc Report");
    EXPECT_EQ(box.File.Filter, "Excel Workbook (*.xlsx)|*.xlsx|Pennaroc Report (*.txt)|*.txt");
    // The dialog opens on the fixture's preset filter, whichever one is then chosen in it.
    EXPECT_EQ(box.File.FilterIndex, 1);
    EXPECT_EQ(box.File.DefaultExt, "xlsx");

    const std::string written = temp / ("Pennaroc Report"s + GetParam().Extension);
    EXPECT_EQ(FolderEntries(temp.Path()),
              std::set<std::string>{"Pennaroc Report"s + GetParam().Extension});
    // Row 1 holds the headers, so three documents end at row 4.
    if (GetParam().FilterIndex == 1)
        EXPECT_EQ(ReadXlsx(written).Sheet("Pennaroc Summary").MaxRow, 4);
    else
        EXPECT_EQ(ReadTestFile(written), TextOf(Documents()));
    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + written);
    EXPECT_EQ(saveDialog.FilterIndex, GetParam().FilterIndex);
    // One change to the hourglass and one back: without the second the window would look busy
    // after the save.
    EXPECT_EQ(pointer->Changes, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
}

TEST_P(ReportDriverByFormat, SaveAfterASaveReplacesTheFileUnaskedInTheLastChosenFormat) {
    std::filesystem::create_directory(temp / "old-reports");
    // The name contains the same " - " that stands between title and path in the caption. Taking
    // the path from behind the last one would give "2024.txt" and miss the file.
    const std::string path = temp / ("old-reports/list - 2024" + std::string(GetParam().Extension));
    Place(Documents());
    Choose(path, GetParam().FilterIndex);
    ASSERT_TRUE(SaveReport(ports, session, report, "Pennaroc Report", true));
    ASSERT_EQ(form.Caption(), "Corvane Pennaroc - " + path);

    // One row replaces three, so leftovers of the longer report would show: the sheet must now end
    // at row 2, and the text file must hold a single line.
    const std::vector<Texts> fewer = {Documents()[0]};
    Place(fewer);
    EXPECT_TRUE(
        SaveReport(ports, session, report, "Pennaroc Report", false)); // no dialog, no question

    // The one box is the dialog of the first save.
    EXPECT_EQ(dialogs->Shown.size(), 1u);
    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + path);
    EXPECT_EQ(FolderEntries(temp / "old-reports"),
              std::set<std::string>{"list - 2024"s + GetParam().Extension});
    if (GetParam().FilterIndex == 1)
        EXPECT_EQ(ReadXlsx(path).Sheet("Pennaroc Summary").MaxRow, 2);
    else
        EXPECT_EQ(ReadTestFile(path), TextOf(fewer));
}

// Both ways of replacing a report: "&Save" to the known file, "Save &As..." answered Yes.
class ReportDriverReplacing : public ReportDriver,
                              public testing::WithParamInterface<std::tuple<Format, bool>> {};

INSTANTIATE_TEST_SUITE_P(Cases, ReportDriverReplacing,
                         testing::Combine(testing::ValuesIn(Formats), testing::Bool()),
                         [](const auto &info) {
                             // Two formats times two ways make four cases, named like
                             // "SpreadsheetSaveAs" or "TextSave".
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) ? "SaveAs" : "Save");
                         });

TEST_P(ReportDriverReplacing, AFailedReplacementKeepsTheOldReport) {
    const auto [format, saveAs] = GetParam();
    // Has to come before the caption and the filter index are set, because UseFileSystem resets
    // both.
    UseFileSystem(std::make_shared<FullDisk>());
    const std::string path = temp / ("report"s + format.Extension);
    WriteTestFile(path, "the old report");
    form.SetCaption("Corvane Pennaroc - " + path);
    saveDialog.FilterIndex = format.FilterIndex;
    // Saving under a chosen name asks two things before writing: the file, then whether to replace
    // it. A plain save asks neither.
    if (saveAs) {
        Choose(path, format.FilterIndex);
        dialogs->QueueAnswer(Answer::Yes);
    }
    // Answers the failure message, which is the last box in both ways of saving.
    dialogs->QueueAnswer(Answer::OK);
    Place(Documents());

    EXPECT_FALSE(SaveReport(ports, session, report, "Pennaroc Report", saveAs));

    EXPECT_EQ(ReadTestFile(path), "the old report");
    // No half-written or temporary file may stay beside the old report.
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{"report"s + format.Extension});
    EXPECT_EQ(dialogs->Shown.back().Text,
              "The report was not saved:\r" + path + "\rDisk full: " + path);
}

TEST_F(ReportDriver, DecliningTheOverwriteQuestionLeavesTheFile) {
    // No and Cancel must have the same effect here.
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        // Cleared in each round, because the count below expects just this round's dialog and
        // question.
        dialogs->Shown.clear();
        const std::string path = temp / "existing.txt";
        WriteTestFile(path, "kept");
        Place(Documents());
        Choose(path, 2);
        dialogs->QueueAnswer(answer);

        EXPECT_FALSE(SaveReport(ports, session, report, "Pennaroc Report", true));

        ASSERT_EQ(dialogs->Shown.size(), 2u);
        const ShownBox &question = dialogs->Shown[1];
        EXPECT_EQ(question.Text, "Do you want to override excisting file ?");
        EXPECT_EQ(question.Title, "Corvane Pennaroc");
        EXPECT_EQ(question.Buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(question.Icon, platform::Icon::None);
        EXPECT_EQ(ReadTestFile(path), "kept");
        EXPECT_EQ(form.Caption(), UnnamedReportCaption);
        // The question comes before the hourglass, so declining leaves the pointer untouched.
        EXPECT_TRUE(pointer->Changes.empty());
    }
}

TEST_F(ReportDriver, AnsweringYesReplacesTheFile) {
    const std::string path = temp / "existing.txt";
    WriteTestFile(path, "old");
    Place(Documents());
    Choose(path, 2);
    dialogs->QueueAnswer(Answer::Yes);

    EXPECT_TRUE(SaveReport(ports, session, report, "Pennaroc Report", true));
    EXPECT_EQ(ReadTestFile(path), TextOf(Documents()));
}

TEST_F(ReportDriver, CancellingTheDialogWritesNothing) {
    Place(Documents());
    // The cancelled dialog carries filter 2, yet the settings must stay at 1: only an accepted
    // dialog may change them.
    dialogs->QueueFile({false, "", 2});
    EXPECT_FALSE(SaveReport(ports, session, report, "Pennaroc Report", false));
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
    EXPECT_EQ(form.Caption(), UnnamedReportCaption);
    EXPECT_EQ(saveDialog.FilterIndex, 1);
    EXPECT_TRUE(pointer->Changes.empty());
}

TEST_F(ReportDriver, AFilterIndexWithoutAWriterWritesNothingAndReportsNothingWritten) {
    // The values just outside the two filters, 1 and 2.
    for (int filterIndex : {0, 3}) {
        SCOPED_TRACE(filterIndex);
        const std::string known = temp / "known.txt";
        WriteTestFile(known, "old");
        Place(Documents());
        form.SetCaption("Corvane Pennaroc - " + known);
        saveDialog.FilterIndex = filterIndex;
        // A plain save to the known file takes the index from the settings; the save below takes
        // it from the dialog. Both must be refused before anything is written.
        EXPECT_FALSE(SaveReport(ports, session, report, "Pennaroc Report", false));

        Choose(temp / "chosen.txt", filterIndex);
        EXPECT_FALSE(SaveReport(ports, session, report, "Pennaroc Report", true));

        EXPECT_EQ(ReadTestFile(known), "old");
        EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{"known.txt"});
        EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + known);
        EXPECT_TRUE(pointer->Changes.empty());
    }
    EXPECT_EQ(dialogs->Shown.size(), 2u); // the two save dialogs, no other box
}

// The format follows a typed extension of one of the formats, so a workbook never lands in a
// ".txt" nor a text in a ".xlsx"; any other name is written in the chosen filter's format.
TEST_F(ReportDriver, AddsTheFiltersExtensionToANameWithoutAndFollowsATypedOne) {
    // "list.v2" already has an extension, so none is added, while the dot in "my.folder/plain"
    // belongs to the folder and does not count. Case is ignored in "typed.XLSX", which beats
    // filter 2. ".xls" is not one of the two formats, so filter 1 decides and the name stays.
    const struct {
        const char *Chosen;
        int FilterIndex;
        const char *Written;
        int WrittenAs;
    } cases[] = {
        {"plain", 2, "plain.txt", 2},
        {"sheet", 1, "sheet.xlsx", 1},
        {"list.v2", 2, "list.v2", 2},
        {"my.folder/plain", 2, "my.folder/plain.txt", 2},
        {"typed.txt", 1, "typed.txt", 2},
        {"typed.XLSX", 2, "typed.XLSX", 1},
        {"old habit.xls", 1, "old habit.xls", 1},
    };
    std::filesystem::create_directory(temp / "my.folder");
    Place(Documents());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Chosen);
        Choose(temp / c.Chosen, c.FilterIndex);
        // The last argument forces the dialog; without it the second case would go to the first
        // case's file, known from the caption.
        EXPECT_TRUE(SaveReport(ports, session, report, "Pennaroc Report", true));
        const std::string written = temp / c.Written;
        EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + written);
        EXPECT_EQ(saveDialog.FilterIndex, c.WrittenAs);
        // A workbook is a ZIP archive, which begins with "PK", so the content and not the name
        // tells the format.
        const bool workbook = ReadTestFile(written).starts_with("PK");
        EXPECT_EQ(workbook, c.WrittenAs == 1);
        if (!workbook) {
            EXPECT_EQ(ReadTestFile(written), TextOf(Documents()));
        }
    }
}

TEST_F(ReportDriver, ShowsTheConnectionFailureAndSavesNothing) {
    // With no running application set either, both Attach and Create throw.
    automation->CanCreate = false;
    Place(Documents());
    Choose(temp / "report.xlsx", 1);
    dialogs->QueueAnswer(Answer::OK);

    EXPECT_FALSE(SaveReport(ports, session, report, "Pennaroc Report", false));

    ASSERT_EQ(dialogs->Shown.size(), 2u);
    const ShownBox &box = dialogs->Shown[1];
    EXPECT_EQ(box.Text, "OLE connection not possible");
    EXPECT_EQ(box.Title, "Corvane Pennaroc");
    EXPECT_EQ(box.Buttons, platform::Buttons::OK);
    EXPECT_EQ(box.Icon, platform::Icon::None);
    EXPECT_EQ(form.Caption(), UnnamedReportCaption);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
    // The pointer must be back to normal after a failed save too.
    EXPECT_EQ(pointer->Current(), Pointer::Default);
}

} // namespace
