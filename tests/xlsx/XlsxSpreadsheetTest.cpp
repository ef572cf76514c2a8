// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

#include "platform/Error.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
#include "support/ChildProcess.h"
#include "support/FolderEntries.h"
#include "support/TempFolder.h"
#include "support/XlsxReader.h"

using platform::Failure;
using platform::XlsxApplication;
using namespace std::string_literals;

namespace {

// Writes workbooks through XlsxApplication and reads the saved files back with ReadXlsx, so most
// checks look at the file on disk and not at objects in memory. The usual path is to add a sheet,
// name it, fill its cells in rising row order and call Close with a path; a private folder beside
// the target holds the work until the report is in place. Other tests disturb the save with a
// swapped folder, a lost write, a kill or missing rights, and check what is left. Refusals arrive
// as Failure exceptions, which FailureOf turns into values.
constexpr int Locale = platform::LocaleEnglishUnitedStates;

// Each test gets its own folder, application and open workbook, which starts with a sheet called
// Sheet1. The members depend on their order: book is made from excel as the fixture is built.
struct StandIn : testing::Test {
    TempFolder temp;
    std::shared_ptr<XlsxApplication> excel =
        std::make_shared<XlsxApplication>(std::make_shared<platform::LocalFileSystem>());
    std::shared_ptr<platform::SpreadsheetWorkbook> book = excel->Workbooks()->Add(Locale);

    // A new sheet of the workbook, active and named.
    std::shared_ptr<platform::SpreadsheetWorksheet> NamedSheet(const std::string &name) {
        auto sheet = book->Sheets()->Add();
        sheet->Activate();
        sheet->SetName(name);
        return sheet;
    }
};

// Runs the step and hands back the Failure it throws, so that a test can go on to look at its
// number. Other exceptions pass through. If nothing is thrown the test is marked failed and a
// Failure numbered 0 is returned, which also fails a check for a non-zero number.
template <class Step> Failure FailureOf(Step step) {
    try {
        step();
    } catch (const Failure &failure) {
        return failure;
    }
    ADD_FAILURE() << "no failure";
    return Failure(0, "");
}

TEST_F(StandIn, WritesTheSheetsFilterAndWidthsUnderTheChosenName) {
    auto sheet = NamedSheet("Report");
    sheet->SetCell(1, 1, "Name");
    sheet->SetCell(1, 2, "Size");
    sheet->SetCell(2, 1, "abcdefghij");
    sheet->SetCell(2, 2, "12");
    sheet->SetCell(3, 1, "\xC3\xA4\xC3\xB6\xC3\xBC"); // three characters, six bytes
    auto a1 = excel->Range("A1");
    a1->Select();
    // The filter spreads from A1 to the filled block around it, two columns by three rows, which
    // is read back as A1:B3; the cells must be there first.
    a1->AutoFilter();
    sheet->Columns("A:A")->EntireColumn()->AutoFit();
    sheet->Columns("B:C")->AutoFit();
    const std::string path = temp / "out.xlsx";
    book->Close(true, path);

    EXPECT_EQ(excel->OpenWorkbooks(), 0);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{"out.xlsx"});
    const XlsxBook read = ReadXlsx(path);
    ASSERT_EQ(read.Sheets.size(), 2u);
    EXPECT_EQ(read.Sheets[0].Name, "Report"); // added before the active "Sheet1"
    EXPECT_EQ(read.Sheets[1].Name, "Sheet1");
    EXPECT_EQ(read.Active, "Report");
    const XlsxSheet &report = read.Sheets[0];
    EXPECT_EQ(report.Filter, "A1:B3");
    EXPECT_EQ(report.Text(3, 1), "\xC3\xA4\xC3\xB6\xC3\xBC");
    // Fitted to the longest text in characters, plus one; an empty column keeps the standard.
    EXPECT_NEAR(report.Widths.at("A"), 11, 0.75);
    EXPECT_NEAR(report.Widths.at("B"), 5, 0.75);
    EXPECT_NEAR(report.Widths.at("C"), 8.43, 0.75);
}

TEST_F(StandIn, IntegersBecomeNumbersAndEverythingElseStaysText) {
    // An integer becomes a number only where no character would be lost: 15 digits fit the
    // precision of a cell, 16 do not, and 007, -0 and +3 would come back shorter. Fractions and
    // exponents stay text, and so does a leading = or @, which must not turn into a formula.
    const struct {
        std::string Text;
        char Type;
    } cases[] = {
        {"12", 'n'},
        {"-7", 'n'},
        {"0", 'n'},
        {"123456789012345", 'n'},
        {"1234567890123456", 's'},
        {"007", 's'},
        {"-0", 's'},
        {"+3", 's'},
        {"1.5", 's'},
        {"1e3", 's'},
        {" 4", 's'},
        {"=1+1", 's'},
        {"=HYPERLINK(\"x\")", 's'},
        {"@SUM(A1)", 's'},
        {"a|b|c", 's'},
        {"R2008", 's'},
    };
    auto sheet = NamedSheet("Types");
    int row = 0;
    for (const auto &c : cases)
        sheet->SetCell(++row, 1, c.Text);
    const std::string path = temp / "types.xlsx";
    book->Close(true, path);

    const XlsxSheet read = ReadXlsx(path).Sheet("Types");
    row = 0;
    for (const auto &c : cases) {
        ++row;
        SCOPED_TRACE(c.Text);
        ASSERT_EQ(read.Cells.count({row, 1}), 1u);
        EXPECT_EQ(read.Cells.at({row, 1}).Type, c.Type);
        EXPECT_EQ(read.Text(row, 1), c.Text);
    }
}

// File names come from disk as bytes: any of them must leave a workbook that opens, with what
// cannot be shown replaced where it was.
TEST_F(StandIn, WritesEveryTextAsCharactersAWorkbookCanHold) {
    // Malformed bytes are replaced one by one, so the overlong slash gives two marks, while the
    // noncharacter U+FFFF is well-formed UTF-8 and gives one for its three bytes. Control
    // characters move to U+2400 plus their code: 0x1B becomes U+241B. Tab, line feed and 0x7F
    // stay.
    const struct {
        const char *Case;
        std::string Text;
        std::string Shown;
    } cases[] = {
        {"Latin-1 name", "Ma\xDF.kpt", "Ma\uFFFD.kpt"},
        {"cut sequence", "end\xC3", "end\uFFFD"},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         "a\uFFFD\uFFFD"
         "b"},
        {"surrogate", "s\xED\xA0\x80", "s\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"noncharacter", "x\xEF\xBF\xBFy", "x\uFFFDy"},
        {"NUL inside", "a"s + '\0' + "b", "a\u2400b"},
        {"control characters", "\x01\x1B[1m\r\x7F", "\u2401\u241B[1m\u240D\x7F"},
        {"tab and line feed stay", "a\tb\nc", "a\tb\nc"},
        {"valid text stays", "\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x93\x81",
         "\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x93\x81"},
    };
    auto sheet = NamedSheet("Texts");
    int row = 0;
    for (const auto &c : cases)
        sheet->SetCell(++row, 1, c.Text);
    const std::string path = temp / "texts.xlsx";
    book->Close(true, path);

    const XlsxSheet read = ReadXlsx(path).Sheet("Texts");
    row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        EXPECT_EQ(read.Text(++row, 1), c.Shown);
    }
}

// Whoever may write in the report folder must not make the library's write land elsewhere:
// here the folder it writes in is swapped for one holding a link to another file as soon as
// it is made.
class SwappingFolders : public platform::LocalFileSystem {
  public:
    explicit SwappingFolders(std::string victim) : victim_(std::move(victim)) {}
    std::unique_ptr<platform::PrivateFolder>
    CreatePrivateFolderBeside(const std::string &target) override {
        // The real folder is made first and the swap follows, so the caller holds a folder whose
        // name beside the report now leads to the planted one.
        auto folder = LocalFileSystem::CreatePrivateFolderBeside(target);
        const std::string parent = GetParentFolderName(target);
        for (const std::string &name : FolderEntries(parent)) {
            if (name.front() != '.')
                continue;
            const std::string made = parent + "/" + name;
            EXPECT_EQ(::rename(made.c_str(), (made + ".moved").c_str()), 0);
            EXPECT_EQ(::mkdir(made.c_str(), 0777), 0);
            // Links under names the write might use, so that opening one of them by path would
            // write through to the victim.
            for (const char *link : {"workbook.xlsx", "Book1.xlsx", "out.xlsx"})
                EXPECT_EQ(::symlink(victim_.c_str(), (made + "/" + link).c_str()), 0);
            break;
        }
        return folder;
    }

  private:
    std::string victim_;
};

TEST_F(StandIn, TheLibrarysWriteCannotBeRedirectedThroughTheReportFolder) {
    const std::string victim = temp / "victim";
    WriteTestFile(victim, "precious");
    ::mkdir((temp / "reports").c_str(), 0777);
    XlsxApplication application(std::make_shared<SwappingFolders>(victim));
    auto workbook = application.Workbooks()->Add(Locale);
    auto sheet = workbook->Sheets()->Add();
    sheet->SetCell(1, 1, "report");
    const std::string path = temp / "reports/out.xlsx";
    workbook->Close(true, path);

    EXPECT_EQ(ReadTestFile(victim), "precious");
    EXPECT_EQ(ReadXlsx(path).Sheets[0].Text(1, 1), "report");
}

// A save killed midway leaves its private folder beside the report; the next save of that
// report removes it, never a live save's folder nor anything else.
TEST_F(StandIn, ASaveRemovesThePrivateFoldersOfKilledSavesOfItsReport) {
    const std::string path = temp / "report.xlsx";
    book->Sheets()->Add()->SetCell(1, 1, "report");
    // The kill must strike outside this process, because the same book is closed again below and a
    // closed workbook would refuse.
    ASSERT_TRUE(KilledMidWrite([&] { book->Close(true, path); }));
    const std::set<std::string> left = FolderEntries(temp.Path());
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(left.begin()->starts_with(".report.xlsx.")) << *left.begin();

    // A save that is still at work, in another process.
    ChildAtWork live([&](const ChildAtWork::Hold &hold) {
        // The folder lives as long as this variable, so hold() keeps it on disk until the child is
        // told to finish.
        const auto folder = platform::LocalFileSystem().CreatePrivateFolderBeside(path);
        WriteTestFile(folder->PathOf("workbook.xlsx"), "half");
        hold();
    });
    ASSERT_TRUE(live.AtWork());
    std::set<std::string> liveOnes;
    for (const std::string &name : FolderEntries(temp.Path()))
        if (!left.contains(name))
            liveOnes.insert(name);
    ASSERT_EQ(liveOnes.size(), 1u);

    const auto privateFolder = [&](const std::string &name) {
        ASSERT_EQ(::mkdir((temp / name).c_str(), 0700), 0);
        // mkdir's mode is narrowed by the umask; chmod makes it exactly 0700 whatever the umask
        // is.
        ASSERT_EQ(::chmod((temp / name).c_str(), 0700), 0);
    };
    // Matches a left folder in name, mode and contents, so it has to go along with the one from
    // the real kill.
    privateFolder(".report.xlsx.Dead01");
    WriteTestFile(temp / ".report.xlsx.Dead01/workbook.xlsx", "left by another kill");
    // Each of these misses one mark of a left folder: another report's name, a suffix of five
    // characters, a hyphen in the suffix, mode 0755, a subfolder inside, a plain file, a link. The
    // last is the link's target.
    const std::set<std::string> kept = {
        ".other.xlsx.Dead02",  ".report.xlsx.Dead2",  ".report.xlsx.Dead-3", ".report.xlsx.Open04",
        ".report.xlsx.Sub005", ".report.xlsx.File06", ".report.xlsx.Link07", "elsewhere"};
    for (const char *name : {".other.xlsx.Dead02", ".report.xlsx.Dead2", ".report.xlsx.Dead-3",
                             ".report.xlsx.Sub005", "elsewhere"})
        privateFolder(name);
    ASSERT_EQ(::mkdir((temp / ".report.xlsx.Open04").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((temp / ".report.xlsx.Open04").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((temp / ".report.xlsx.Sub005/inner").c_str(), 0700), 0);
    WriteTestFile(temp / ".report.xlsx.Sub005/notes", "a user's");
    WriteTestFile(temp / ".report.xlsx.File06", "a file");
    WriteTestFile(temp / "elsewhere/kept", "linked to");
    // The target is itself a 0700 folder with a file in it, so a clean-up that followed the link
    // would remove that file.
    ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / ".report.xlsx.Link07").c_str()), 0);

    book->Close(true, path);

    std::set<std::string> expected = kept;
    expected.insert("report.xlsx");
    expected.insert(*liveOnes.begin());
    EXPECT_EQ(FolderEntries(temp.Path()), expected);
    EXPECT_EQ(FolderEntries(temp / ".report.xlsx.Sub005"),
              (std::set<std::string>{"inner", "notes"}));
    EXPECT_EQ(ReadTestFile(temp / "elsewhere/kept"), "linked to");
    EXPECT_EQ(ReadXlsx(path).Sheets[0].Text(1, 1), "report");

    // The live save's folder goes when that save is done.
    live.Finish();
    expected.erase(*liveOnes.begin());
    EXPECT_EQ(FolderEntries(temp.Path()), expected);
}

// A file that is not a whole workbook is never put in place nor reported saved.
class WritingNowhere : public platform::LocalFileSystem {
    struct Nowhere : platform::PrivateFolder {
        // Writing to /dev/null succeeds and keeps nothing, so the library sees no error and only a
        // look at the result can tell that the workbook is missing.
        std::string PathOf(const std::string &) const override { return "/dev/null"; }
    };

  public:
    std::unique_ptr<platform::PrivateFolder>
    CreatePrivateFolderBeside(const std::string &) override {
        return std::make_unique<Nowhere>();
    }
};

TEST_F(StandIn, AWorkbookThatDidNotArriveWholeIsNotSaved) {
    XlsxApplication application(std::make_shared<WritingNowhere>());
    auto workbook = application.Workbooks()->Add(Locale);
    workbook->Sheets()->Add()->SetCell(1, 1, "lost");
    const std::string path = temp / "report.xlsx";
    WriteTestFile(path, "old report");

    const Failure failure = FailureOf([&] { workbook->Close(true, path); });
    EXPECT_NE(failure.Number(), 0);
    EXPECT_EQ(ReadTestFile(path), "old report");
    EXPECT_EQ(application.OpenWorkbooks(), 0);
}

TEST_F(StandIn, RefusesWhatWouldBeLostOrIsNotTheReportsShape) {
    auto sheet = NamedSheet("One");
    // Names are compared without regard to case. NamedSheet has already added and activated
    // another sheet when the name is refused, so the active sheet from here on is not One.
    EXPECT_EQ(FailureOf([&] { NamedSheet("one"); }).Number(), platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FailureOf([&] { sheet->SetName("a/b"); }).Number(),
              platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FailureOf([&] { sheet->SetCell(0, 1, "x"); }).Number(),
              platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FailureOf([&] { excel->Range("1A"); }).Number(), platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FailureOf([&] { excel->Range("A1")->AutoFilter(); }).Number(),
              platform::ErrSpreadsheetOperation); // nothing around A1 yet

    // Starting at row 2 closes row 1 for good, while further cells in row 2 are still taken.
    sheet->SetCell(2, 1, "second");
    sheet->SetCell(2, 3, "same row, any column");
    // Rows stream: an earlier row is gone to the library and would be dropped silently.
    EXPECT_EQ(FailureOf([&] { sheet->SetCell(1, 1, "first"); }).Number(),
              platform::ErrSpreadsheetOperation);
    // Sheets are laid out once cells exist.
    EXPECT_EQ(FailureOf([&] { book->Sheets()->Add(); }).Number(),
              platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FailureOf([&] { sheet->SetName("Other"); }).Number(),
              platform::ErrSpreadsheetOperation);

    book->Close(false, "");
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
    EXPECT_EQ(FailureOf([&] { sheet->SetCell(3, 1, "x"); }).Number(),
              platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FailureOf([&] { book->Close(true, temp / "late.xlsx"); }).Number(),
              platform::ErrSpreadsheetOperation);
}

// A folder without write rights stops new files in it. A read-only report would not by itself stop
// a rename over it, as that asks for rights on the folder, so the save has to heed the file's mode
// too. Root is not bound by these modes.
struct Unwritable {
    const char *Case;
    mode_t FolderMode;
    mode_t FileMode;
};

class StandInSaveFailure : public StandIn, public testing::WithParamInterface<Unwritable> {};

// The old report is written before its mode is lowered, and the folder is closed just before the
// save. The folder's rights come back ahead of the checks, so that it can be cleared away even if
// one fails.
TEST_P(StandInSaveFailure, ClosesTheWorkbookAndLeavesTheFolderAsItWas) {
    const std::string path = temp / "report.xlsx";
    WriteTestFile(path, "old report");
    ::chmod(path.c_str(), GetParam().FileMode);
    NamedSheet("S")->SetCell(1, 1, "new");
    ::chmod(temp.Path().c_str(), GetParam().FolderMode);

    const Failure failure = FailureOf([&] { book->Close(true, path); });
    ::chmod(temp.Path().c_str(), 0755);

    EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
    EXPECT_NE(failure.Text().find(path), std::string::npos) << failure.Text();
    EXPECT_EQ(excel->OpenWorkbooks(), 0);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{"report.xlsx"});
    EXPECT_EQ(ReadTestFile(path), "old report");
}

// The case name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StandInSaveFailure,
                         testing::Values(Unwritable{"FolderWithoutWriteRights", 0555, 0644},
                                         Unwritable{"ReadOnlyReport", 0755, 0444}),
                         [](const auto &info) { return std::string(info.param.Case); });

TEST_F(StandIn, QuitClosesOpenWorkbooksUnsavedAndEndsTheApplication) {
    NamedSheet("S")->SetCell(1, 1, "never saved");
    excel->Workbooks()->Add(Locale);
    excel->SetVisible(false, Locale);
    EXPECT_FALSE(excel->Visible());
    excel->Quit();

    EXPECT_FALSE(excel->Running());
    EXPECT_EQ(excel->OpenWorkbooks(), 0);
    // The test still holds book, which must refuse to save after Quit instead of writing a file.
    EXPECT_EQ(FailureOf([&] { book->Close(true, temp / "x.xlsx"); }).Number(),
              platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FailureOf([&] { excel->Workbooks(); }).Number(), platform::ErrSpreadsheetOperation);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{});
}

TEST(XlsxSpreadsheetAutomation, NeverAttachesAndCreatesAVisibleRunningApplication) {
    platform::XlsxSpreadsheetAutomation automation(std::make_shared<platform::LocalFileSystem>());
    EXPECT_THROW(automation.Attach(), Failure);
    auto created = std::dynamic_pointer_cast<XlsxApplication>(automation.Create());
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->Running());
    EXPECT_TRUE(created->Visible());
}

} // namespace
