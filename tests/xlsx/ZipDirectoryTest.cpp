// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/Spreadsheet.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
#include "platform/xlsx/ZipDirectory.h"
#include "support/TempFolder.h"

namespace {

// A small workbook as the stand-in writes it.
std::string Workbook(const TempFolder &temp) {
    platform::XlsxApplication excel(std::make_shared<platform::LocalFileSystem>());
    auto book = excel.Workbooks()->Add(platform::LocaleEnglishUnitedStates);
    // The test of the listed parts expects both sheet1.xml and sheet2.xml, so this added sheet has
    // to come on top of one the new workbook already holds.
    book->Sheets()->Add()->SetCell(1, 1, "cell");
    const std::string path = temp / "book.xlsx";
    book->Close(true, path);
    return ReadTestFile(path);
}

TEST(ZipDirectory, ListsAWholeWorkbooksParts) {
    TempFolder temp;
    Workbook(temp);
    const auto entries = platform::ReadZipDirectory(temp / "book.xlsx");
    std::vector<std::string> names;
    for (const auto &entry : entries)
        names.push_back(entry.Name);
    for (const char *part : {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                             "xl/worksheets/sheet2.xml"})
        EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part;
    EXPECT_TRUE(std::all_of(entries.begin(), entries.end(),
                            [](const auto &entry) { return entry.Size > 0; }));
}

TEST(ZipDirectory, RefusesAnArchiveThatIsNotWhole) {
    TempFolder temp;
    const std::string whole = Workbook(temp);
    // This signature opens an entry of the zip's central directory. Searching from the back finds
    // the last such entry, so the damaged case below spoils one directory record and leaves the
    // file data before it alone.
    const std::size_t directory = whole.rfind("PK\x01\x02");
    // Every case is derived from the same good archive. The overwritten and damaged cases keep its
    // length, so a reader that only compared sizes and offsets would not notice them.
    const struct {
        const char *Case;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"the first half", whole.substr(0, whole.size() / 2)},
        {"one byte short", whole.substr(0, whole.size() - 1)},
        {"one byte too many", whole + "x"},
        {"not a zip at all", std::string(whole.size(), 'x')},
        {"its data overwritten",
         std::string(whole.size() / 2, '\0') + whole.substr(whole.size() / 2)},
        {"a directory entry damaged",
         whole.substr(0, directory) + "PK\x01\x03" + whole.substr(directory + 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        WriteTestFile(temp / "cut.xlsx", c.Bytes);
        try {
            platform::ReadZipDirectory(temp / "cut.xlsx");
            // This records the failure without leaving the loop, so one archive wrongly accepted
            // does not hide the results of the remaining cases.
            ADD_FAILURE() << "taken as whole";
        } catch (const platform::Failure &failure) {
            // Besides the error number, the message must name the archive, so that a user can tell
            // which file was refused.
            EXPECT_EQ(failure.Number(), platform::ErrSpreadsheetOperation);
            EXPECT_NE(failure.Text().find(temp / "cut.xlsx"), std::string::npos);
        }
    }
}

TEST(ZipDirectory, ReadsNeitherThroughALinkNorAMissingFile) {
    TempFolder temp;
    Workbook(temp);
    // An assertion that stops the test is needed here: without the link, the first case would only
    // be another missing file.
    ASSERT_EQ(::symlink((temp / "book.xlsx").c_str(), (temp / "link.xlsx").c_str()), 0);
    const struct {
        const char *Name;
        std::int32_t Number;
    } cases[] = {{"link.xlsx", platform::ErrPermissionDenied},
                 {"missing.xlsx", platform::ErrFileNotFound}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            platform::ReadZipDirectory(temp / c.Name);
            ADD_FAILURE() << "read";
        } catch (const platform::Failure &failure) {
            // The link points to a good workbook in the same folder, so the refusal can come only
            // from its being a link and not from its content.
            EXPECT_EQ(failure.Number(), c.Number);
        }
    }
}

} // namespace
