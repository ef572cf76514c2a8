// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentsFixture.h"
#include "documents/DocumentStatus.h"
#include "documents/clsFiles.h"
#include "platform/Error.h"

namespace {

// Forwards every read to the real document and notes its name.
class RecordingDocument : public cad::ServerDocument {
  public:
    explicit RecordingDocument(std::shared_ptr<cad::ServerDocument> inner)
        : inner_(std::move(inner)) {}
    // Names of the calls in the order they were made, repeats included.
    std::vector<std::string> Reads;

    bool IsReserved() override { return Note("IsReserved", &ServerDocument::IsReserved); }
    std::string ReservedByName() override {
        return Note("ReservedByName", &ServerDocument::ReservedByName);
    }
    cad::DateTime ReservedSince() override {
        return Note("ReservedSince", &ServerDocument::ReservedSince);
    }
    std::int32_t ReservedAtVersion() override {
        return Note("ReservedAtVersion", &ServerDocument::ReservedAtVersion);
    }
    // Takes an argument, which the member pointer type of Note has no room for, so it records and
    // forwards by itself.
    void SetReservationFlag(bool reserve) override {
        Reads.push_back("SetReservationFlag");
        inner_->SetReservationFlag(reserve);
    }
    void DropReservation() override { Note("DropReservation", &ServerDocument::DropReservation); }
    bool ReservationHeld() override {
        return Note("ReservationHeld", &ServerDocument::ReservationHeld);
    }
    bool IsModified() override { return Note("IsModified", &ServerDocument::IsModified); }
    std::int32_t HealthCode() override { return Note("HealthCode", &ServerDocument::HealthCode); }
    cad::ReleaseRecord CreatedRelease() override {
        return Note("CreatedRelease", &ServerDocument::CreatedRelease);
    }
    cad::ReleaseRecord SavedRelease() override {
        return Note("SavedRelease", &ServerDocument::SavedRelease);
    }
    std::string BrowserLabel() override {
        return Note("BrowserLabel", &ServerDocument::BrowserLabel);
    }
    std::string FullPath() override { return Note("FullPath", &ServerDocument::FullPath); }
    std::vector<std::shared_ptr<cad::ServerDocument>> ReferencedDocuments() override {
        return Note("ReferencedDocuments", &ServerDocument::ReferencedDocuments);
    }

  private:
    // Result is deduced from the member pointer, so one template serves every read without
    // arguments, DropReservation with its void result too. The call through the pointer is virtual
    // and reaches the real document's override. The name is noted first, so a read that throws is
    // recorded as well.
    template <class Result> Result Note(const char *name, Result (ServerDocument::*read)()) {
        Reads.push_back(name);
        return ((*inner_).*read)();
    }
    std::shared_ptr<cad::ServerDocument> inner_;
};

class DocumentStatus : public DocumentsFixture {};

} // namespace

TEST(HealthStatusName, NamesTheElevenCodesAndNothingElse) {
    // The named codes run from 11777 to 11787. The cases take both ends, their neighbours 11776
    // and 11788, some between, and values far outside, among them the first code with its sign
    // turned.
    const std::pair<std::int32_t, const char *> cases[] = {
        {11776, "NOT DEFINED"},        {11777, "UnknownHealth"},
        {11778, "UpToDateHealth"},     {11782, "DeletedHealth"},
        {11786, "InconsistentHealth"}, {11787, "RedundantHealth"},
        {11788, "NOT DEFINED"},        {0, "NOT DEFINED"},
        {-11777, "NOT DEFINED"},       {INT32_MIN, "NOT DEFINED"},
        {INT32_MAX, "NOT DEFINED"},
    };
    for (auto [code, name] : cases)
        EXPECT_EQ(HealthStatusName(code), name) << code;
}

TEST_F(DocumentStatus, ReadsTheServerOnceEachInOrder) {
    // The two documents differ in what decides the reads and texts: this one is modified and
    // unreserved, the other is reserved and has a health code just past the named range.
    const std::string free = Document("free.kpt", "Modified=True\nHealth=11779\nCreatedMajor=9\n");
    const std::string held = Document("sub/held.kam", "SavedMajor=12\nHealth=11788\n");
    Reserve(held, "tom", {2024, 6, 11, 14, 5, 9}, -3);
    // FullPath is expected twice, the other reads once. The order is part of the check.
    const std::vector<std::string> unreserved = {"IsReserved",     "IsModified",   "HealthCode",
                                                 "CreatedRelease", "SavedRelease", "BrowserLabel",
                                                 "FullPath",       "FullPath"};
    std::vector<std::string> reserved = unreserved;
    // The three reservation reads come straight after IsReserved, and only when it said yes; an
    // unreserved document must not be asked for them.
    reserved.insert(reserved.begin() + 1, {"ReservedByName", "ReservedSince", "ReservedAtVersion"});

    RecordingDocument freeDocument(session.Server->OpenDocument(free));
    ReadDocumentStatus(*ports.FileSystem, *session.Files, freeDocument);
    EXPECT_EQ(freeDocument.Reads, unreserved);
    RecordingDocument heldDocument(session.Server->OpenDocument(held));
    ReadDocumentStatus(*ports.FileSystem, *session.Files, heldDocument);
    EXPECT_EQ(heldDocument.Reads, reserved);

    ASSERT_EQ(session.Files->Count(), 2);
    auto first = session.Files->Item(1), second = session.Files->Item(2);
    const std::vector<std::string> firstTexts = {
        first->CheckedOutBy(),      first->CheckedOutTime(),
        first->CheckedOutVersion(), first->Dirty(),
        first->HealthStatus(),      first->VersionCreated(),
        first->VersionLastSaved(),  first->BrowserName(),
        first->FileName(),          first->FilePath()};
    // CreatedMajor=9 shows as "R9", and the saved release, for which the document has no line, as
    // "R2008". The browser name equals the file name because Document writes the relative path as
    // the label.
    EXPECT_EQ(firstTexts, (std::vector<std::string>{"available", "available", "available", "True",
                                                    "OutOfDateHealth", "R9", "R2008", "free.kpt",
                                                    "free.kpt", tree}));
    const std::vector<std::string> secondTexts = {
        second->CheckedOutBy(), second->CheckedOutTime(), second->CheckedOutVersion(),
        second->Dirty(),        second->HealthStatus(),   second->FileName(),
        second->FilePath()};
    // The version is written as it is, even when negative. The date has the month first and a
    // two-digit year, and code 11788 has no name.
    EXPECT_EQ(secondTexts, (std::vector<std::string>{"tom", "06/11/24 14:05:09", "-3", "False",
                                                     "NOT DEFINED", "held.kam", tree + "/sub"}));
}

TEST_F(DocumentStatus, AMidnightReservationShowsTheDateAlone) {
    const std::string held = Document("held.kpt");
    // Hours, minutes and seconds are all 0, so the time part is dropped. Month 1 and year 2008
    // become "01" and "08".
    Reserve(held, "ann", {2008, 1, 31, 0, 0, 0}, 12);
    ReadDocumentStatus(*ports.FileSystem, *session.Files, *session.Server->OpenDocument(held));
    EXPECT_EQ(session.Files->Item(1)->CheckedOutTime(), "01/31/08");
    EXPECT_EQ(session.Files->Item(1)->CheckedOutVersion(), "12");
}

// Whichever read fails, the failure reaches the caller and nothing is recorded.
TEST_F(DocumentStatus, AFailingReadRecordsNothing) {
    for (const char *operation :
         {"IsReserved", "ReservedByName", "ReservedSince", "ReservedAtVersion", "IsModified",
          "HealthCode", "CreatedRelease", "SavedRelease", "BrowserLabel", "FullPath"}) {
        // Each operation gets a document of its own whose Fail line makes just that read throw.
        const std::string path =
            Document(std::string(operation) + ".kpt", "Fail=" + std::string(operation) + "\n");
        // Without a reservation ReservedByName, ReservedSince and ReservedAtVersion would not be
        // called, and their cases would not throw.
        Reserve(path, "tom", {2024, 6, 11, 9, 0, 0}, 1);
        auto document = session.Server->OpenDocument(path);
        EXPECT_THROW(ReadDocumentStatus(*ports.FileSystem, *session.Files, *document),
                     platform::Failure)
            << operation;
        // Checked in each round because the rounds share one collection. With FullPath, the last
        // read, failing too, this holds only if the record is added after all reads have
        // succeeded.
        EXPECT_EQ(session.Files->Count(), 0) << operation;
    }
}

TEST_F(DocumentStatus, APickedAssemblyBringsItsReferencesInOrder) {
    Document("parts/a.kpt");
    Document("parts/b.kpt");
    // parts/missing.kpt is never created. A reference that cannot be opened is skipped, the ones
    // after it are still read, and nothing is noted in the info log.
    const std::string assembly =
        Document("top.kam", "Reference=parts/a.kpt\nReference=parts/missing.kpt\n"
                            "Reference=parts/b.kpt\n");
    ReadSingleDocument(ports, session, assembly);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"top.kam", "parts/a.kpt", "parts/b.kpt"}));
    EXPECT_FALSE(session.InfoLogWritten);
    // Exactly two changes: the hourglass is set once for the whole assembly, not once per
    // reference, and then taken back.
    EXPECT_EQ(pointer->Changes, (std::vector<platform::Pointer>{platform::Pointer::Hourglass,
                                                                platform::Pointer::Default}));
}

// A failure after the opening is passed over where it happens.
TEST_F(DocumentStatus, APickedDocumentKeepsWhatCouldBeRead) {
    struct Case {
        const char *name;
        std::string pickedLines, secondLines;
        std::vector<std::string> recorded;
    };
    // Where the failure happens decides what is kept. In the first case two.kpt fails, so
    // three.kpt is not recorded either. In the second only top.kam itself is lost and its
    // references are still read. In the third top.kam is already recorded when the listing fails.
    const Case cases[] = {
        {"a reference whose release cannot be read ends the references",
         "",
         "Fail=CreatedRelease\n",
         {"top.kam", "one.kpt"}},
        {"a picked document whose status cannot be read",
         "Fail=HealthCode\n",
         "",
         {"one.kpt", "two.kpt", "three.kpt"}},
        {"references that cannot be listed", "Fail=ReferencedDocuments\n", "", {"top.kam"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, so the records of the case before must go first.
        session.Files->Clear();
        Document("one.kpt");
        // Written anew in each round; otherwise the Fail line of the first case would stay in the
        // file for the next ones.
        Document("two.kpt", c.secondLines);
        Document("three.kpt");
        const std::string picked =
            Document("top.kam",
                     c.pickedLines + "Reference=one.kpt\nReference=two.kpt\nReference=three.kpt\n");
        ReadSingleDocument(ports, session, picked);
        EXPECT_EQ(Recorded(), c.recorded);
        EXPECT_FALSE(session.InfoLogWritten);
        // A failure that was passed over must not stay pending in the session, where later code
        // could take it for its own.
        EXPECT_FALSE(session.Err.Pending());
    }
}

TEST_F(DocumentStatus, APickedDocumentThatCannotBeOpenedIsNotedInInfoLog) {
    const std::string missing = tree + "/gone.kpt";
    // Exists but lacks the header line that Document writes, so opening fails for another reason
    // than with the missing file. Both get the same note.
    WriteTestFile(tree + "/plain.kpt", "not a document\n");
    ReadSingleDocument(ports, session, missing);
    EXPECT_TRUE(session.InfoLogWritten);
    ReadSingleDocument(ports, session, tree + "/plain.kpt");
    // The second note is appended to the first, each line ending in a carriage return and line
    // feed.
    EXPECT_EQ(InfoLog(), "File: " + missing +
                             " is possibly a place holder (proxy) part or missing.\r\n"
                             "File: " +
                             tree + "/plain.kpt" +
                             " is possibly a place holder (proxy) part or missing.\r\n");
    EXPECT_EQ(session.Files->Count(), 0);
    EXPECT_EQ(pointer->Current(), platform::Pointer::Default);
}

TEST_F(DocumentStatus, AnInfoLogThatCannotBeWrittenIsNotAnnouncedAsWritten) {
    // This folder does not exist and is not created, so the note has nowhere to go. The call then
    // returns false and the flag stays unset.
    session.LogFolder = tree + "/no such folder";
    EXPECT_FALSE(ReadSingleDocument(ports, session, tree + "/gone.kpt"));
    EXPECT_FALSE(session.InfoLogWritten);
    EXPECT_EQ(session.Files->Count(), 0);
    // The same missing document with a usable log folder returns true, which shows that the false
    // above came from the log and not from the document.
    session.LogFolder = temp / "logs";
    EXPECT_TRUE(ReadSingleDocument(ports, session, tree + "/gone.kpt"));
    EXPECT_TRUE(session.InfoLogWritten);
}
