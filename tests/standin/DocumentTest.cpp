// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "cad/ServerErrors.h"
#include "standin/DocumentFile.h"

namespace {

using DocumentTest = ServerFixture;

TEST_F(DocumentTest, ReadsTheDocumentsValues) {
    // The label contains an equals sign of its own, so only the first one on a line may separate
    // key from value. The lines end in CRLF, which must not end up in the values.
    std::string path = Document("a/Shaft.kpt", "BrowserLabel=Shaft = main\r\nCreatedMajor=9\r\n"
                                               "SavedMajor=12\r\nHealth=11781\r\nVersion=-4\r\n"
                                               "Modified=True\r\n");
    auto document = server->OpenDocument(path);
    EXPECT_EQ(document->BrowserLabel(), "Shaft = main");
    EXPECT_EQ(document->CreatedRelease().MajorNumber, 9);
    EXPECT_EQ(document->CreatedRelease().ReleaseText, "R9");
    EXPECT_EQ(document->SavedRelease().ReleaseText, "R2008");
    EXPECT_EQ(document->HealthCode(), 11781);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->FullPath(), path);
}

TEST_F(DocumentTest, MissingKeysGiveDefaults) {
    auto document = server->OpenDocument(Document("a/Plain.part.kpt"));
    // Only the last extension is cut off the file name: Plain.part.kpt gives Plain.part.
    EXPECT_EQ(document->BrowserLabel(), "Plain.part");
    EXPECT_EQ(document->CreatedRelease().MajorNumber, 12);
    EXPECT_EQ(document->HealthCode(), 11778);
    EXPECT_FALSE(document->IsModified());
}

TEST(ReleaseOf, ReleaseTexts) {
    // Of these only 12 has a year for its text; 13 goes back to R and the number, so the rule is
    // an exception for 12 and not a threshold.
    const std::pair<std::int32_t, const char *> cases[] = {{5, "R5"},   {6, "R6"},     {10, "R10"},
                                                           {11, "R11"}, {12, "R2008"}, {13, "R13"}};
    for (const auto &[major, text] : cases) {
        EXPECT_EQ(cad::ReleaseOf(major).ReleaseText, text);
        EXPECT_EQ(cad::ReleaseOf(major).MajorNumber, major);
    }
}

TEST_F(DocumentTest, AFailLineMakesThatOneReadFail) {
    // Reserving is refused outside a shared or semi-isolated project, so an active one rules out
    // that other error for the reservation calls.
    ActivateProject("Shared");
    using Document = cad::ServerDocument;
    // Each name goes into the file's Fail line and must match the operation its function calls.
    // ReservationFlag stands for SetReservationFlag.
    const std::pair<const char *, std::function<void(Document &)>> reads[] = {
        {"IsReserved", [](Document &d) { d.IsReserved(); }},
        {"ReservedByName", [](Document &d) { d.ReservedByName(); }},
        {"ReservedSince", [](Document &d) { d.ReservedSince(); }},
        {"ReservedAtVersion", [](Document &d) { d.ReservedAtVersion(); }},
        {"ReservationFlag", [](Document &d) { d.SetReservationFlag(true); }},
        {"DropReservation", [](Document &d) { d.DropReservation(); }},
        {"ReservationHeld", [](Document &d) { d.ReservationHeld(); }},
        {"IsModified", [](Document &d) { d.IsModified(); }},
        {"HealthCode", [](Document &d) { d.HealthCode(); }},
        {"CreatedRelease", [](Document &d) { d.CreatedRelease(); }},
        {"SavedRelease", [](Document &d) { d.SavedRelease(); }},
        {"BrowserLabel", [](Document &d) { d.BrowserLabel(); }},
        {"FullPath", [](Document &d) { d.FullPath(); }},
        {"ReferencedDocuments", [](Document &d) { d.ReferencedDocuments(); }},
    };
    for (const auto &[operation, read] : reads) {
        SCOPED_TRACE(operation);
        std::string path = Data(std::string("fail/") + operation + ".kpt");
        // The label repeats the operation's name, which gives the check at the end of the loop a
        // known value to read.
        WriteTestFile(path, DocumentText(std::string("BrowserLabel=") + operation +
                                         "\nFail=" + operation + "\n"));
        // Opening must succeed in spite of the Fail line; the failure belongs to the read alone.
        auto document = server->OpenDocument(path);
        platform::Failure failure = FailureOf([&] { read(*document); });
        EXPECT_EQ(failure.Number(), cad::ErrDocumentRead);
        EXPECT_NE(failure.Text().find(operation), std::string::npos);
        EXPECT_NE(failure.Text().find(path), std::string::npos);
        // Only that read fails.
        if (std::string(operation) != "BrowserLabel") {
            // Left out for BrowserLabel, where this read is the one made to fail.
            EXPECT_EQ(document->BrowserLabel(), operation);
        }
    }
}

TEST_F(DocumentTest, AValueOfTheWrongFormFailsThatReadNamingKeyAndFile) {
    // Values are judged when they are read, not when the document is opened, so this open succeeds
    // with two bad lines in the file.
    auto document = server->OpenDocument(Document("a/Bad.kpt", "Health=ok\nModified=yes\n"));
    EXPECT_NE(FailureOf([&] { document->HealthCode(); }).Text().find("Health"), std::string::npos);
    EXPECT_NE(FailureOf([&] { document->IsModified(); }).Text().find(Data("a/Bad.kpt")),
              std::string::npos);
    // The key is absent here and still gives its default: bad values elsewhere in the file don't
    // spoil the other reads.
    EXPECT_EQ(document->CreatedRelease().MajorNumber, 12);
}

TEST_F(DocumentTest, WhatCannotBeOpenedFailsWith53NamingThePath) {
    WriteTestFile(Data("empty.kpt"), "");
    // Differs from the header in late.kpt by its number, and is refused for it.
    WriteTestFile(Data("other.kpt"), "CorvaneDocument 2\nVersion=1\n");
    // The header is in the file but on the second line; it counts only as the first.
    WriteTestFile(Data("late.kpt"), "\nCorvaneDocument 1\n");
    for (const char *name : {"missing.kpt", "empty.kpt", "other.kpt", "late.kpt"}) {
        platform::Failure failure = FailureOf([&] { server->OpenDocument(Data(name)); });
        // A file that exists but is no document gets the same error number as a missing one.
        EXPECT_EQ(failure.Number(), platform::ErrFileNotFound) << name;
        EXPECT_NE(failure.Text().find(Data(name)), std::string::npos) << failure.Text();
    }
}

TEST_F(DocumentTest, ReferencedDocumentsInOrderWithEmptyMembersForWhatCannotBeOpened) {
    Document("lib/Bolt.kpt", "BrowserLabel=Bolt\n");
    Document("asm/parts/Plate.kpt", "BrowserLabel=Plate\n");
    WriteTestFile(Data("asm/parts/Broken.kpt"), "not a document\n");
    // References start from the assembly's own folder and may use backslashes: from asm,
    // ..\lib\Bolt.kpt leads to lib/Bolt.kpt. The last line names the assembly itself.
    std::string assembly = Document("asm/Frame.kam", "Reference=parts/Plate.kpt\n"
                                                     "Reference=parts/Missing.kpt\n"
                                                     "Reference=..\\lib\\Bolt.kpt\n"
                                                     "Reference=parts/Broken.kpt\n"
                                                     "Reference=Frame.kam\n");
    auto members = server->OpenDocument(assembly)->ReferencedDocuments();
    // Stops the test on a wrong count, since the lines below index up to 4.
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0]->FullPath(), Data("asm/parts/Plate.kpt"));
    // A reference that cannot be opened keeps its place as a null pointer, so positions match the
    // Reference lines and callers must check each member.
    EXPECT_EQ(members[1], nullptr);
    EXPECT_EQ(members[2]->FullPath(), Data("lib/Bolt.kpt"));
    EXPECT_EQ(members[2]->BrowserLabel(), "Bolt");
    EXPECT_EQ(members[3], nullptr);
    // The reference to itself is opened like any other member, and listing the members does not
    // follow it further.
    EXPECT_EQ(members[4]->FullPath(), assembly);
}
} // namespace
