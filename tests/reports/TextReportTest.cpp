// SPDX-License-Identifier: MIT
#include "reports/ReportFixture.h"

#include "support/FolderEntries.h"

namespace {

using TextReport = ReportFixture;

// Writes text reports into a temporary folder and compares the file's exact bytes. A case fills
// the list through Place or leaves it empty, calls WriteTextReport, then reads the file back. A
// row gives ten fields joined by bars and ended by CR LF, in the order the list shows.
TEST_F(TextReport, WritesTenFieldsPerRowJoinedByBarsInTheListsOrder) {
    Place(Documents());
    const std::string path = temp / "report.txt";
    WriteTextReport(*ports.FileSystem, report, path);

    // Nothing is quoted or escaped: the last row holds eleven bars instead of nine, since two of
    // its texts contain a bar themselves.
    EXPECT_EQ(ReadTestFile(path),
              "available|available|available|False|Good|R2008|R2008|Bracket|bracket.kpt|"
              "/work/parts\r\n"
              "alice|5/3/2024 2:15:00 PM|12|True|Needs repair|R10|R2008|Main assembly|main.kam|"
              "/work/asm\r\n"
              "bob|5/4/2024|7|False|Good|R9|R11|=cmd|' /C calc'!A0|a|b.kdw|/work/draw-ings\r\n");
    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + path);
}

TEST_F(TextReport, KeepsTextsAsShownAndFollowsTheSort) {
    Place({{" x ", "", "", "", "", "", "", "", "b.kpt", ""},
           {"y", "", "", "", "", "", "", "", "a.kpt", "\xC3\xA4"}});
    // Keys count from zero, so 8 is the ninth field: b.kpt is placed first but a.kpt is written
    // first.
    list.SetSortKey(8);
    list.SetSorted(true);
    const std::string path = temp / "sorted.txt";
    WriteTextReport(*ports.FileSystem, report, path);

    EXPECT_EQ(ReadTestFile(path), "y||||||||a.kpt|\xC3\xA4\r\n"
                                  " x ||||||||b.kpt|\r\n");
}

TEST_F(TextReport, WritesAnEmptyFileForAnEmptyList) {
    const std::string path = temp / "empty.txt";
    WriteTextReport(*ports.FileSystem, report, path);
    EXPECT_EQ(FolderEntries(temp.Path()), std::set<std::string>{"empty.txt"});
    EXPECT_EQ(ReadTestFile(path), "");
    EXPECT_EQ(form.Caption(), "Corvane Pennaroc - " + path);
}

} // namespace
