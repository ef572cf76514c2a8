// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "ServerFixture.h"
#include "cad/ServerErrors.h"
#include "standin/DocumentFile.h"
#include "support/HostileFiles.h"

using namespace std::string_literals;

namespace {

using DocumentTest = ServerFixture;

TEST_F(DocumentTest, ReadsTheDocumentsValues) {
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
    EXPECT_EQ(document->BrowserLabel(), "Plain.part");
    EXPECT_EQ(document->CreatedRelease().MajorNumber, 12);
    EXPECT_EQ(document->HealthCode(), 11778);
    EXPECT_FALSE(document->IsModified());
}

TEST(ReleaseOf, ReleaseTexts) {
    const std::pair<std::int32_t, const char *> cases[] = {{5, "R5"},   {6, "R6"},     {10, "R10"},
                                                           {11, "R11"}, {12, "R2008"}, {13, "R13"}};
    for (const auto &[major, text] : cases) {
        EXPECT_EQ(cad::ReleaseOf(major).ReleaseText, text);
        EXPECT_EQ(cad::ReleaseOf(major).MajorNumber, major);
    }
}

TEST_F(DocumentTest, AFailLineMakesThatOneReadFail) {
    ActivateProject("Shared");
    using Document = cad::ServerDocument;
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
        WriteTestFile(path, DocumentText(std::string("BrowserLabel=") + operation +
                                         "\nFail=" + operation + "\n"));
        auto document = server->OpenDocument(path);
        platform::Failure failure = FailureOf([&] { read(*document); });
        EXPECT_EQ(failure.Number(), cad::ErrDocumentRead);
        EXPECT_NE(failure.Text().find(operation), std::string::npos);
        EXPECT_NE(failure.Text().find(path), std::string::npos);
        // Only that read fails.
        if (std::string(operation) != "BrowserLabel") {
            EXPECT_EQ(document->BrowserLabel(), operation);
        }
    }
}

TEST_F(DocumentTest, AValueOfTheWrongFormFailsThatReadNamingKeyAndFile) {
    auto document = server->OpenDocument(Document("a/Bad.kpt", "Health=ok\nModified=yes\n"));
    EXPECT_NE(FailureOf([&] { document->HealthCode(); }).Text().find("Health"), std::string::npos);
    EXPECT_NE(FailureOf([&] { document->IsModified(); }).Text().find(Data("a/Bad.kpt")),
              std::string::npos);
    EXPECT_EQ(document->CreatedRelease().MajorNumber, 12);
}

TEST_F(DocumentTest, WhatCannotBeOpenedFailsWith53NamingThePath) {
    WriteTestFile(Data("empty.kpt"), "");
    WriteTestFile(Data("other.kpt"), "CorvaneDocument 2\nVersion=1\n");
    WriteTestFile(Data("late.kpt"), "\nCorvaneDocument 1\n");
    for (const char *name : {"missing.kpt", "empty.kpt", "other.kpt", "late.kpt"}) {
        platform::Failure failure = FailureOf([&] { server->OpenDocument(Data(name)); });
        EXPECT_EQ(failure.Number(), platform::ErrFileNotFound) << name;
        EXPECT_NE(failure.Text().find(Data(name)), std::string::npos) << failure.Text();
    }
}

TEST_F(DocumentTest, ReferencedDocumentsInOrderWithEmptyMembersForWhatCannotBeOpened) {
    Document("lib/Bolt.kpt", "BrowserLabel=Bolt\n");
    Document("asm/parts/Plate.kpt", "BrowserLabel=Plate\n");
    WriteTestFile(Data("asm/parts/Broken.kpt"), "not a document\n");
    std::string assembly = Document("asm/Frame.kam", "Reference=parts/Plate.kpt\n"
                                                     "Reference=parts/Missing.kpt\n"
                                                     "Reference=..\\lib\\Bolt.kpt\n"
                                                     "Reference=parts/Broken.kpt\n"
                                                     "Reference=Frame.kam\n");
    auto members = server->OpenDocument(assembly)->ReferencedDocuments();
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0]->FullPath(), Data("asm/parts/Plate.kpt"));
    EXPECT_EQ(members[1], nullptr);
    EXPECT_EQ(members[2]->FullPath(), Data("lib/Bolt.kpt"));
    EXPECT_EQ(members[2]->BrowserLabel(), "Bolt");
    EXPECT_EQ(members[3], nullptr);
    EXPECT_EQ(members[4]->FullPath(), assembly);
}

// Neither a document nor a reference that names something other than a regular file of sane
// size is read: it fails at once, naming the file, and a reference to it is an empty member.
TEST_F(DocumentTest, HostileFilesAreRefusedNamingTheFile) {
    MakeFifo(Data("fifo.kpt"));
    MakeLink("/dev/zero", Data("zero.kpt"));
    std::filesystem::create_directories(Data("folder.kpt"));
    MakeSparseFile(Data("huge.kpt"), std::uint64_t(65) << 20);
    for (const char *name : {"fifo.kpt", "zero.kpt", "folder.kpt", "huge.kpt"}) {
        SCOPED_TRACE(name);
        const std::string outcome = OutcomeWithin([&] {
            server->OpenDocument(Data(name));
            return "opened"s;
        });
        EXPECT_EQ(outcome.rfind("Failure 75: ", 0), 0u) << outcome;
        EXPECT_NE(outcome.find(Data(name)), std::string::npos) << outcome;
    }
}

TEST_F(DocumentTest, ReferencesToHostileFilesAreEmptyMembers) {
    TempFolder outside;
    WriteTestFile(outside / "Bolt.kpt", DocumentText("BrowserLabel=Outside\n"));
    MakeLink(outside / "Bolt.kpt", Data("asm/Linked.kpt"));
    Document("asm/Plate.kpt", "BrowserLabel=Plate\n");
    MakeFifo(Data("asm/Pipe.kpt"));
    const std::string assembly = Document("asm/Frame.kam", "Reference=Pipe.kpt\n"
                                                           "Reference=/dev/zero\n"
                                                           "Reference=Plate.kpt\0.kpt\n"s
                                                           "Reference=Linked.kpt\n");
    const std::string outcome = OutcomeWithin([&] {
        std::string labels;
        for (const auto &member : server->OpenDocument(assembly)->ReferencedDocuments())
            labels += (member ? member->BrowserLabel() : "empty") + ";";
        return labels;
    });
    EXPECT_EQ(outcome, "empty;empty;empty;Outside;");
}

} // namespace
