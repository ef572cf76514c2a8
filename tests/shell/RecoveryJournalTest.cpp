// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/Error.h"
#include "shell/RecoveryJournal.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

using platform::JournalAction;
using platform::JournalContent;
using platform::JournalDocument;
using platform::JournalStartValues;
using platform::RecoveryJournal;

namespace {

// Tests the recovery journal through its real file in a temporary folder. Each test writes start
// values, temporary files or documents and reads them back, with Read, which throws on damage, or
// with ReadWhatItCan, which returns what it could read together with a damage and a torn-tail
// mark. Later tests write the file's text themselves, cut or altered, and use Sealed to give it a
// matching end line, so that the content alone is at fault. The members are built in the order
// declared: the journal needs the file system, which needs the ports, which need the folder.
struct JournalFixture : ::testing::Test {
    TempFolder home;
    Ports ports = LocalTestPorts(home / "platform");
    platform::FileSystem &files = *ports.FileSystem;
    RecoveryJournal journal{files, home.Path()};

    // Texts that a line-based file could mistake for its own structure.
    JournalStartValues Awkward() {
        JournalStartValues start;
        start.ServerSwitch = true;
        start.RegistryKey = "Software\\Tessold\\Corvane\\RegistryVersion12.0\\System";
        start.SemiIsolatedCreate = -7;
        // Holds an equals sign, a backslash followed by the letter n, a real line feed and a real
        // carriage return. Escaping has to keep the two-character "\n" apart from the real line
        // feed.
        start.StartProjectPath = "/p/a=b\\n/line\nbreak\r.kpj";
        // Written raw after a line break this would read as an entry of its own; it must come back
        // as a user name and add no temporary file.
        start.StartReservationUser = "TemporaryFile=/etc/passwd";
        return start;
    }
};

void ExpectSameStart(const JournalStartValues &a, const JournalStartValues &b) {
    EXPECT_EQ(a.ServerSwitch, b.ServerSwitch);
    EXPECT_EQ(a.RegistryKey, b.RegistryKey);
    EXPECT_EQ(a.SemiIsolatedCreate, b.SemiIsolatedCreate);
    EXPECT_EQ(a.StartProjectPath, b.StartProjectPath);
    EXPECT_EQ(a.StartReservationUser, b.StartReservationUser);
}

} // namespace

TEST_F(JournalFixture, LivesInThePlatformHome) {
    // Either separator on Windows: the path is compared by its parts.
    EXPECT_EQ(std::filesystem::path(journal.Path()),
              std::filesystem::path(home / "pennaroc.journal"));
    EXPECT_FALSE(journal.Exists());
    // Start values with nothing set still create the file.
    journal.WriteStart({});
    EXPECT_TRUE(journal.Exists());
}

TEST_F(JournalFixture, StartValuesComeBackExactly) {
    journal.WriteStart(Awkward());
    // A second journal object on the same folder does the reading, so the values can only come
    // from the file and not from the memory of the one that wrote them.
    const JournalContent content = RecoveryJournal(files, home.Path()).Read();
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());
    EXPECT_TRUE(content.TemporaryFiles.empty());
}

TEST_F(JournalFixture, TemporaryFilesAreAddedOnceAndRemovedWithoutTouchingTheStartValues) {
    journal.WriteStart(Awkward());
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    journal.AddTemporaryFile("/w/inc/Temp$$$01.kpj");
    // The same path a second time adds no entry, and the order stays that of the first additions.
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    JournalContent content = journal.Read();
    EXPECT_EQ(content.TemporaryFiles,
              (std::vector<std::string>{"/w/Temp$$$00.kpj", "/w/inc/Temp$$$01.kpj"}));

    // A path that was never added is passed over without an error, and the other entry stays.
    journal.RemoveTemporaryFiles({"/w/Temp$$$00.kpj", "/never/added.kpj"});
    content = journal.Read();
    EXPECT_EQ(content.TemporaryFiles, (std::vector<std::string>{"/w/inc/Temp$$$01.kpj"}));
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());
}

TEST_F(JournalFixture, ARunWithoutStartUpRecordsOnlyItsFiles) {
    // No WriteStart comes before this, so the call has to create the journal itself, and Start
    // stays unset rather than holding empty values.
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    const JournalContent content = journal.Read();
    EXPECT_FALSE(content.Start);
    EXPECT_EQ(content.TemporaryFiles, (std::vector<std::string>{"/w/Temp$$$00.kpj"}));
    journal.RemoveTemporaryFiles({"/w/Temp$$$00.kpj"});
    EXPECT_TRUE(journal.Read().TemporaryFiles.empty());
}

TEST_F(JournalFixture, RemoveDeletesItAndIsQuietWhenThereIsNone) {
    journal.WriteStart({});
    journal.Remove();
    EXPECT_FALSE(journal.Exists());
    // With no file there, neither a second Remove nor a removal of entries may throw, and the
    // latter must not create an empty journal.
    journal.Remove();
    journal.RemoveTemporaryFiles({"/w/Temp$$$00.kpj"});
    EXPECT_FALSE(journal.Exists());
}

TEST_F(JournalFixture, ValuesEndingInWhatALineBasedFileUsesComeBackUnchanged) {
    // Each ending could be lost or misread: a lone backslash could swallow the line end, "\\n"
    // could turn into a line feed, blanks could be trimmed, and a tab also separates user from
    // path in a document line.
    for (const char *end : {"\\", "\r", "\n", "\r\n", "\\\\", "\\n", "\t", "=", " "}) {
        JournalStartValues start;
        start.RegistryKey = std::string("Software\\Key") + end;
        start.StartProjectPath = std::string("/p/a.kpj") + end;
        start.StartReservationUser = end;
        // WriteStart keeps the documents already in the journal, so without this removal the
        // second pass would find two documents instead of one.
        journal.Remove();
        journal.WriteStart(start);
        journal.AddTemporaryFile(std::string("/w/Temp$$$00.kpj") + end);
        journal.AddDocuments(
            {{JournalAction::CheckedIn, std::string("bob") + end, std::string("/d/x.kpt") + end}},
            0);
        const JournalContent content = journal.Read();
        ASSERT_TRUE(content.Start);
        ExpectSameStart(*content.Start, start);
        EXPECT_EQ(content.TemporaryFiles,
                  std::vector<std::string>{std::string("/w/Temp$$$00.kpj") + end});
        ASSERT_EQ(content.Documents.size(), 1u);
        EXPECT_EQ(content.Documents[0].User, std::string("bob") + end);
        EXPECT_EQ(content.Documents[0].Path, std::string("/d/x.kpt") + end);
    }
}

// After a give-back that failed in part, only the values still owed are written.
TEST_F(JournalFixture, OnlyTheValuesStillOwedAreKept) {
    // False and the empty string are values still owed, not missing ones. They must come back as
    // set, while the registry values and the project path, left alone here, must come back as
    // unset.
    JournalStartValues owed;
    owed.ServerSwitch = false;
    owed.StartReservationUser = "";
    journal.WriteStart(owed);
    const JournalContent content = journal.Read();
    ASSERT_TRUE(content.Start);
    EXPECT_EQ(content.Start->ServerSwitch, std::optional<bool>(false));
    EXPECT_FALSE(content.Start->RegistryOwed());
    EXPECT_FALSE(content.Start->StartProjectPath);
    EXPECT_EQ(content.Start->StartReservationUser, std::optional<std::string>(""));
}

// A run's documents go to the journal a batch at a time; in between, the journal says how
// many rows may have been handled since its last record, and the end of the loop leaves none.
TEST_F(JournalFixture, ARunsDocumentsAreWrittenInBatchesThatSayWhatMayBeMissing) {
    journal.WriteStart(Awkward());
    platform::JournalDocumentBatch batch(journal, 3);
    auto document = [](int i) {
        return JournalDocument{JournalAction::CheckedOut, "alice", "/d/" + std::to_string(i)};
    };
    // Begin writes the count before any row is handled. A run killed before its first batch is
    // written thus leaves a journal that says up to 3 rows may be missing.
    batch.Begin();
    EXPECT_EQ(journal.Read().UnrecordedRows, 3);
    batch.Add(document(1));
    batch.Add(document(2));
    // Two of three documents wait in memory only, covered by the count of 3. The third add writes
    // all three, and the count stays at 3 for the batch that follows.
    EXPECT_TRUE(journal.Read().Documents.empty());
    batch.Add(document(3));
    JournalContent content = journal.Read();
    EXPECT_EQ(content.Documents,
              (std::vector<JournalDocument>{document(1), document(2), document(3)}));
    EXPECT_EQ(content.UnrecordedRows, 3);
    batch.Add(document(4));
    // Flush writes the incomplete batch, here document 4 alone, and sets the count to 0 because no
    // more rows are to come.
    batch.Flush();
    content = journal.Read();
    EXPECT_EQ(content.Documents.size(), 4u);
    EXPECT_EQ(content.UnrecordedRows, 0);
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());

    // Without arguments every document goes, and the start values stay.
    journal.RemoveDocuments();
    content = journal.Read();
    EXPECT_TRUE(content.Documents.empty());
    ASSERT_TRUE(content.Start);
}

// The documents of a killed run that could not be recorded elsewhere stay in the journal
// through the next start's journal, its runs and its shut-down, until they are recorded.
TEST_F(JournalFixture, AKilledRunsUnrecordedDocumentsOutliveTheNextSession) {
    const std::vector<JournalDocument> killed{{JournalAction::CheckedOut, "alice", "/d/1"},
                                              {JournalAction::CheckedIn, "bob", "/d/2"}};
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    journal.AddDocuments(killed, 5);

    // A new start replaces the start values and drops the old temporary files, but carries over
    // the documents and the count of 5, which nobody has recorded yet.
    journal.WriteStart(Awkward());
    JournalContent content = journal.Read();
    EXPECT_EQ(content.Documents, killed);
    EXPECT_EQ(content.UnrecordedRows, 5);
    EXPECT_TRUE(content.TemporaryFiles.empty());

    platform::JournalDocumentBatch batch(journal, 3);
    batch.Begin();
    // The batch adds its own 3 to the 5 it found. Replacing the count instead would hide the rows
    // of the killed run.
    EXPECT_EQ(journal.Read().UnrecordedRows, 5 + 3);
    const JournalDocument mine{JournalAction::CheckedOut, "carl", "/d/3"};
    batch.Add(mine);
    // Flush takes back only the batch's own share, so 8 becomes 5 and not 0.
    batch.Flush();
    content = journal.Read();
    EXPECT_EQ(content.Documents.size(), 3u);
    EXPECT_EQ(content.UnrecordedRows, 5);
    // Clear removes what this batch added, Carl's document, and leaves the two it found and their
    // count.
    batch.Clear();
    content = journal.Read();
    EXPECT_EQ(content.Documents, killed);
    EXPECT_EQ(content.UnrecordedRows, 5);

    // Nothing is left to keep for the start, yet the file must survive because it still holds
    // documents. Once RemoveDocuments has taken them, the same call deletes it.
    journal.KeepOnly({});
    ASSERT_TRUE(journal.Exists());
    content = journal.Read();
    // The start values may be absent or present without content; both mean nothing is owed.
    EXPECT_FALSE(content.Start && !content.Start->Empty());
    EXPECT_EQ(content.Documents, killed);
    journal.RemoveDocuments();
    journal.KeepOnly({});
    EXPECT_FALSE(journal.Exists());
}

// A batch is at least a share of what the journal already holds, so a long run does not
// rewrite its growing journal every few rows, and the journal says so.
TEST_F(JournalFixture, BatchesGrowWithTheRecord) {
    // Dividing the held documents by GrowthDivisor gives 10, more than the 2 asked for below, so
    // 10 becomes the batch size. Begin has to write that larger number, or a kill after nine rows
    // would leave a count that is too low.
    const std::size_t held = 10 * platform::JournalDocumentBatch::GrowthDivisor;
    journal.AddDocuments(
        std::vector<JournalDocument>(held, {JournalAction::CheckedIn, "bob", "/d"}), 0);
    platform::JournalDocumentBatch batch(journal, 2);
    batch.Begin();
    EXPECT_EQ(journal.Read().UnrecordedRows, 10);
    // Nine documents stay below the batch size of 10 and leave the file as it was; the tenth
    // writes them all at once.
    for (int i = 0; i < 9; ++i) {
        batch.Add({JournalAction::CheckedOut, "alice", "/e/" + std::to_string(i)});
    }
    EXPECT_EQ(journal.Read().Documents.size(), held);
    batch.Add({JournalAction::CheckedOut, "alice", "/e/9"});
    EXPECT_EQ(journal.Read().Documents.size(), held + 10);
    batch.Flush();
    EXPECT_EQ(journal.Read().UnrecordedRows, 0);
}

namespace {

// Start values with every field set. The damage tests search the file for parts of them, such as
// "erin" or "SemiIsolatedCreate=7", and the version 2 text below repeats them, so a change here
// has to be made there too.
JournalStartValues Complete() {
    JournalStartValues start;
    start.ServerSwitch = true;
    start.RegistryKey = "Software\\K";
    start.SemiIsolatedCreate = 7;
    start.StartProjectPath = "/p/Design.kpj";
    start.StartReservationUser = "erin";
    return start;
}

} // namespace

// A batch is appended after the journal's end line with its own, which seals all the file
// before it: what was there stays byte for byte, and every batch comes back in order.
TEST_F(JournalFixture, BatchesAreAppendedAndEachSealsTheWholeJournal) {
    journal.WriteStart(Awkward());
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    // The tab in a user and the line feed in a path are the characters that structure a document
    // line, so an appended batch must escape them as well.
    const std::vector<JournalDocument> first{{JournalAction::CheckedOut, "alice", "/d/1"},
                                             {JournalAction::CheckedIn, "b\tob", "/d/2\n"}};
    const JournalDocument second{JournalAction::CheckedOut, "carl", "/d/3"};
    // The file is read again before each append and must then be the exact beginning of the new
    // file; a rewrite that merely kept the content could fail this.
    std::string before = ReadTestFile(journal.Path());
    journal.AddDocuments(first, 4);
    EXPECT_EQ(ReadTestFile(journal.Path()).substr(0, before.size()), before);
    before = ReadTestFile(journal.Path());
    journal.AddDocuments({second}, 0);
    EXPECT_EQ(ReadTestFile(journal.Path()).substr(0, before.size()), before);

    const JournalContent content = journal.Read();
    EXPECT_EQ(content.Documents, (std::vector<JournalDocument>{first[0], first[1], second}));
    // The count of the last batch stands alone: the 0 replaces the 4 of the first batch and is not
    // added to it.
    EXPECT_EQ(content.UnrecordedRows, 0);
    EXPECT_EQ(content.TemporaryFiles, std::vector<std::string>{"/w/Temp$$$00.kpj"});
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());

    // A rewrite takes the batches into one sealed journal.
    journal.RemoveDocuments(1, 2);
    // The call above keeps the first document and sets the count to 2. Finding the same place from
    // the front and from the back shows that one end line is left.
    const std::string rewritten = ReadTestFile(journal.Path());
    EXPECT_EQ(rewritten.find("End="), rewritten.rfind("End="));
    EXPECT_EQ(journal.Read().Documents, std::vector<JournalDocument>{first[0]});
    EXPECT_EQ(journal.Read().UnrecordedRows, 2);
}

// Presence is compared first because the start values are dereferenced next. A failed ASSERT
// leaves only this helper, so the caller's loop goes on with its next case.
void ExpectSameContent(const JournalContent &read, const JournalContent &expected) {
    ASSERT_EQ(read.Start.has_value(), expected.Start.has_value());
    if (read.Start) {
        ExpectSameStart(*read.Start, *expected.Start);
    }
    EXPECT_EQ(read.TemporaryFiles, expected.TemporaryFiles);
    EXPECT_EQ(read.Documents, expected.Documents);
    EXPECT_EQ(read.UnrecordedRows, expected.UnrecordedRows);
}

// A kill or a lost write may cut an append at any length. The journal is then what its last
// complete end line proves: nothing of the cut batch, whose rows the write before counted as
// possibly missing. The next write rewrites that, never appending after the cut, where its
// seal would take the cut bytes in.
TEST_F(JournalFixture, AnAppendCutAtAnyLengthLeavesWhatTheLastSealProves) {
    journal.WriteStart(Complete());
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    std::vector<std::string> sealed{ReadTestFile(journal.Path())}; // each write's file
    platform::JournalDocumentBatch batch(journal, 2);
    batch.Begin();
    sealed.push_back(ReadTestFile(journal.Path()));
    std::vector<JournalDocument> all;
    for (int i = 0; i < 5; ++i) {
        all.push_back({JournalAction::CheckedOut, "alice", "/d/" + std::to_string(i)});
        batch.Add(all.back());
        // With batches of two, the file changes at the second and fourth document, and Flush
        // writes the fifth. Comparing with the last snapshot records each write once.
        if (ReadTestFile(journal.Path()) != sealed.back()) {
            sealed.push_back(ReadTestFile(journal.Path()));
        }
    }
    batch.Flush();
    sealed.push_back(ReadTestFile(journal.Path()));
    // The start's write, Begin's and three batches', each appended to the one before.
    ASSERT_EQ(sealed.size(), 5u);
    std::vector<JournalContent> proven;
    for (const std::string &text : sealed) {
        // Looking for the text at position 0 only is a test for a prefix: each snapshot must be
        // the beginning of the final file, or cutting that file would not reproduce the earlier
        // states.
        ASSERT_EQ(sealed.back().rfind(text, 0), 0u);
        WriteTestFile(journal.Path(), text);
        // Each complete snapshot is read once, and the result is what a cut after it is expected
        // to give.
        proven.push_back(journal.Read());
    }
    ASSERT_EQ(proven.back().Documents, all);
    EXPECT_EQ(proven.back().UnrecordedRows, 0);
    // The rows recorded by a write were counted as possibly missing by the write before.
    for (std::size_t i = 0; i + 1 < proven.size(); ++i) {
        // The documents grow 0, 0, 2, 4, 5 over the writes. Begin's count of 2 covers the first
        // batch, and the 2 written with each full batch covers the next, so a lost append never
        // loses rows without notice.
        EXPECT_LE(proven[i + 1].Documents.size(),
                  proven[i].Documents.size() + static_cast<std::size_t>(proven[i].UnrecordedRows))
            << i;
    }

    const std::string &whole = sealed.back();
    const JournalDocument next{JournalAction::CheckedIn, "bob", "/d/next"};
    std::size_t seal = 0;
    // Cuts start at the full length of the first snapshot, since a shorter file has lost its only
    // end line and is damaged instead of torn.
    for (std::size_t length = sealed.front().size(); length <= whole.size(); ++length) {
        // Moves on to the longest snapshot that fits whole into the cut; its end line is the last
        // complete one.
        while (seal + 1 < sealed.size() && sealed[seal + 1].size() <= length) {
            ++seal;
        }
        const std::string cut = whole.substr(0, length);
        WriteTestFile(journal.Path(), cut);
        const platform::JournalReading reading = journal.ReadWhatItCan();
        ASSERT_FALSE(reading.Damage) << length << ": " << reading.Damage->Text();
        // Any byte beyond that snapshot, even a single one, is a torn tail. A cut exactly at its
        // end is a complete journal.
        EXPECT_EQ(reading.TornTail, length != sealed[seal].size()) << length;
        ExpectSameContent(reading.Content, proven[seal]);

        // The same call has to take two ways: after a torn tail it writes the file anew with one
        // end line, otherwise it appends and leaves the existing bytes alone.
        journal.AddDocuments({next}, 0);
        const std::string written = ReadTestFile(journal.Path());
        if (reading.TornTail) {
            EXPECT_EQ(written.find("End="), written.rfind("End=")) << length; // rewritten
        } else {
            EXPECT_EQ(written.rfind(cut, 0), 0u) << length; // appended
        }
        // The rows lost in the cut do not come back; the new document follows the proven ones, and
        // the count is the 0 passed in.
        JournalContent expected = proven[seal];
        expected.Documents.push_back(next);
        expected.UnrecordedRows = 0;
        const platform::JournalReading after = journal.ReadWhatItCan();
        EXPECT_FALSE(after.Damage || after.TornTail) << length;
        ExpectSameContent(after.Content, expected);
    }
}

// Appended batches that do not fit are damage even under a matching end line.
TEST_F(JournalFixture, ADamagedAppendedBatchMakesTheJournalUnreadable) {
    journal.WriteStart(Complete());
    journal.AddDocuments({{JournalAction::CheckedOut, "alice", "/d/1"}}, 3);
    const std::string one = ReadTestFile(journal.Path());
    journal.AddDocuments({{JournalAction::CheckedIn, "bob", "/d/2"}}, 0);
    const std::string two = ReadTestFile(journal.Path());
    const std::string firstBatch = "CheckedOut=alice\t/d/1\nUnrecordedRows=3\n";
    const std::string secondBatch = "CheckedIn=bob\t/d/2\nUnrecordedRows=0\n";
    // Everything before the first batch, including the first end line. The cases put journals
    // together from this, the batch texts and the end lines cut from the written files.
    const std::string base = one.substr(0, one.find(firstBatch));
    auto sealed = [](const std::string &text) { return RecoveryJournal::Sealed(text); };
    auto changed = [&](const std::string &from, const std::string &to) {
        std::string text = two;
        // Replaces the first match only. If the text sought were missing, replace would throw, so
        // a case cannot pass by having changed nothing.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    enum class Is { Damaged, Complete, Torn };
    struct Case {
        const char *Name;
        std::string Text;
        Is Read = Is::Damaged;
    };
    // Three rules sort these cases. An end line covers all the text before it, so a change or swap
    // in an earlier batch breaks a later seal. A batch is document lines followed by exactly one
    // count that is not negative, even when the seal fits. Text without a seal after the last good
    // end line is torn, but only in version 3, which is the version that appends.
    const Case cases[] = {
        {"as written", two, Is::Complete},
        {"each batch sealed again", sealed(sealed(base + firstBatch) + secondBatch), Is::Complete},
        {"an unsealed last batch", one + secondBatch, Is::Torn},
        {"a last batch cut in its end line", two.substr(0, two.size() - 1), Is::Torn},
        {"an unsealed line that no batch holds", one + "TemporaryFile=/etc/passwd\n", Is::Torn},
        {"a wrong last end line", changed("CheckedIn=bob", "CheckedIn=bot")},
        {"a document changed", changed("/d/1", "/d/7")},
        {"a count changed", changed("UnrecordedRows=3", "UnrecordedRows=0")},
        {"the first batch dropped", base + two.substr(one.size())},
        {"the batches swapped",
         two.substr(0, base.size()) + two.substr(one.size()) + one.substr(base.size())},
        {"a batch without its count", sealed(one + "CheckedIn=bob\t/d/2\n")},
        {"a document after the count", sealed(one + "UnrecordedRows=0\nCheckedIn=bob\t/d/2\n")},
        {"two counts", sealed(one + "UnrecordedRows=1\nUnrecordedRows=0\n")},
        {"a negative count", sealed(one + "UnrecordedRows=-1\n")},
        {"a start value appended", sealed(one + "StartReservationUser=eve\nUnrecordedRows=0\n")},
        {"a temporary file appended",
         sealed(one + "TemporaryFile=/etc/passwd\nUnrecordedRows=0\n")},
        {"an empty batch", sealed(one)},
        {"a batch after a version 2 journal",
         sealed(sealed("PennarocJournal 2\nServerSwitch=1\n") + secondBatch)},
        // Never appended to, so nothing after its end line is a cut append.
        {"an unsealed batch after a version 2 journal",
         sealed("PennarocJournal 2\nServerSwitch=1\n") + secondBatch},
    };
    for (const Case &c : cases) {
        WriteTestFile(journal.Path(), c.Text);
        const platform::JournalReading reading = journal.ReadWhatItCan();
        EXPECT_EQ(reading.Damage.has_value(), c.Read == Is::Damaged) << c.Name;
        EXPECT_EQ(reading.TornTail, c.Read == Is::Torn) << c.Name;
        if (c.Read == Is::Complete) {
            EXPECT_EQ(reading.Content.Documents.size(), 2u) << c.Name;
            EXPECT_EQ(reading.Content.UnrecordedRows, 0) << c.Name;
        } else if (c.Read == Is::Torn) {
            // The unsealed batch is ignored whole: the first batch's one document remains, with
            // its count of 3 to say that rows may be missing.
            EXPECT_EQ(reading.Content.Documents.size(), 1u) << c.Name;
            EXPECT_EQ(reading.Content.UnrecordedRows, 3) << c.Name;
        } else {
            // Damage is never sealed over: a batch added next leaves it damaged.
            try {
                // The call may throw or return, but a throw must carry the damage number, and in
                // both cases the journal must still read as damaged. A fresh seal over it would
                // make the bad content look proven.
                journal.AddDocuments({{JournalAction::CheckedIn, "carl", "/d/3"}}, 0);
            } catch (const platform::Failure &failure) {
                EXPECT_EQ(failure.Number(), RecoveryJournal::ErrJournalDamaged) << c.Name;
            }
            EXPECT_TRUE(journal.ReadWhatItCan().Damage) << c.Name;
        }
    }
}

// A journal left by the version that sealed it once is read, and its first batch of
// documents rewrites it whole in this version, keeping all it held.
TEST_F(JournalFixture, AVersion2JournalIsReadAndKept) {
    // In version 2 the count and the documents stand before the single end line. The doubled
    // backslash is the escaped form on disk and reads back as one.
    const std::string old = RecoveryJournal::Sealed(
        "PennarocJournal 2\nServerSwitch=1\nRegistryKey=Software\\\\K\nSemiIsolatedCreate=7\n"
        "StartProjectPath=/p/Design.kpj\nStartReservationUser=erin\nUnrecordedRows=2\n"
        "CheckedOut=alice\t/d/1\n");
    WriteTestFile(journal.Path(), old);
    JournalContent content = journal.Read();
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Complete());
    const JournalDocument alice{JournalAction::CheckedOut, "alice", "/d/1"};
    const JournalDocument bob{JournalAction::CheckedIn, "bob", "/d/2"};
    EXPECT_EQ(content.Documents, std::vector<JournalDocument>{alice});
    EXPECT_EQ(content.UnrecordedRows, 2);

    journal.AddDocuments({bob}, 1);
    // A batch after a version 2 journal counts as damage, so the first addition has to rewrite the
    // whole file under the new header instead of appending.
    EXPECT_EQ(ReadTestFile(journal.Path()).rfind("PennarocJournal 3\n", 0), 0u);
    content = journal.Read();
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Complete());
    EXPECT_EQ(content.Documents, (std::vector<JournalDocument>{alice, bob}));
    EXPECT_EQ(content.UnrecordedRows, 1);
}

// Every prefix of a journal, a changed byte, and a value that does not fit are unreadable;
// what could be read before the damage is given, never a cut line.
TEST_F(JournalFixture, ACutOrDamagedJournalIsUnreadableWithWhatCouldBeRead) {
    journal.WriteStart(Complete());
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    const std::string whole = ReadTestFile(journal.Path());
    ASSERT_EQ(journal.ReadWhatItCan().Damage, std::nullopt);

    // The file has a single end line, so each cut, from the empty file to one that lacks just the
    // last byte, loses the proof of the whole and is damage, not a torn tail.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteTestFile(journal.Path(), whole.substr(0, length));
        const platform::JournalReading reading = journal.ReadWhatItCan();
        ASSERT_TRUE(reading.Damage) << length;
        EXPECT_EQ(reading.Damage->Number(), RecoveryJournal::ErrJournalDamaged);
        EXPECT_NE(reading.Damage->Text().find(journal.Path()), std::string::npos);
        // A value cut inside its line is never given as read.
        if (reading.Content.Start && reading.Content.Start->StartProjectPath) {
            EXPECT_EQ(*reading.Content.Start->StartProjectPath, "/p/Design.kpj") << length;
        }
        // The path is either whole or absent: a line that lost its end is not passed on, since a
        // shortened path could name another file.
        if (!reading.Content.TemporaryFiles.empty()) {
            EXPECT_EQ(reading.Content.TemporaryFiles, std::vector<std::string>{"/w/Temp$$$00.kpj"})
                << length;
        }
        EXPECT_THROW(journal.Read(), platform::Failure) << length;
    }
    // Cut just before the end line: everything but the proof is there.
    WriteTestFile(journal.Path(), whole.substr(0, whole.rfind("End=")));
    platform::JournalReading reading = journal.ReadWhatItCan();
    ASSERT_TRUE(reading.Damage);
    ASSERT_TRUE(reading.Content.Start);
    ExpectSameStart(*reading.Content.Start, Complete());

    // Splits the file into the text that is sealed and its end line, so the cases can seal the one
    // again or reuse the other.
    const std::string body = whole.substr(0, whole.rfind("End="));
    const std::string end = whole.substr(body.size());
    struct Case {
        const char *Name;
        std::string Text;
        bool Damaged = true;
    };
    auto changed = [&](const std::string &from, const std::string &to) {
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The digit and letter cases still hold values that would fit, so only the end line gives them
    // away. A second end line is damage because it closes a batch with nothing in it, while
    // unsealed text after the end is left out as torn.
    const Case cases[] = {
        {"sealed as it is", RecoveryJournal::Sealed(body), false},
        {"a digit changed", changed("SemiIsolatedCreate=7", "SemiIsolatedCreate=8")},
        {"a letter changed", changed("erin", "erik")},
        {"a line dropped", changed("ServerSwitch=1\n", "")},
        {"CR LF line ends", changed("\n", "\r\n")},
        {"text after the end of a version 2 journal",
         RecoveryJournal::Sealed("PennarocJournal 2" + body.substr(body.find('\n'))) +
             "TemporaryFile=/etc/passwd\n"},
        // What follows the last end line of this version is a cut append, left out.
        {"text after the end", whole + "TemporaryFile=/etc/passwd\n", false},
        {"two end lines", whole + end},
        {"the end line alone", "PennarocJournal 2\n" + end},
        {"another version", changed("PennarocJournal 3", "PennarocJournal 1")},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        WriteTestFile(journal.Path(), c.Text);
        EXPECT_EQ(journal.ReadWhatItCan().Damage.has_value(), c.Damaged) << c.Name;
    }
}

// Values that do not fit are damage even under a matching end line.
TEST_F(JournalFixture, AValueThatDoesNotFitMakesTheJournalUnreadable) {
    // The registry key and its number are valid only together, so either one alone is damage; the
    // bad numbers come with a key so that the number is the only fault. The other lines cover a
    // repeated entry, an unknown escape, a backslash with nothing after it, a document without its
    // tab, and lines that are no known entry.
    const char *lines[] = {
        "ServerSwitch=yes\n",
        "ServerSwitch=2\n",
        "ServerSwitch=\n",
        "RegistryKey=K\nSemiIsolatedCreate=1x\n",
        "RegistryKey=K\nSemiIsolatedCreate=\n",
        "RegistryKey=K\nSemiIsolatedCreate=99999999999\n",
        "RegistryKey=K\nSemiIsolatedCreate= 1\n",
        "RegistryKey=K\n",
        "SemiIsolatedCreate=1\n",
        "UnrecordedRows=-1\n",
        "StartReservationUser=a\nStartReservationUser=b\n",
        "StartProjectPath=/p/a\\x.kpj\n",
        "StartProjectPath=/p/a.kpj\\\n",
        "CheckedOut=no separator\n",
        "no equals sign\n",
        "UnknownEntry=1\n",
        "\n",
    };
    for (const char *line : lines) {
        // Each line is sealed correctly, so the damage reported can only come from the value
        // itself.
        WriteTestFile(journal.Path(),
                      RecoveryJournal::Sealed(std::string("PennarocJournal 2\n") + line));
        const platform::JournalReading reading = journal.ReadWhatItCan();
        ASSERT_TRUE(reading.Damage) << line;
        EXPECT_EQ(reading.Damage->Number(), RecoveryJournal::ErrJournalDamaged) << line;
    }
}

#ifndef _WIN32 // a read-only folder refuses no new file on Windows
// With the folder read-only, adding an entry must fail with the permission error and leave the old
// journal complete, start values included. An update that emptied or overwrote the existing file
// in place could still succeed here or lose the old content.
TEST_F(JournalFixture, AHomeThatRefusesWritingKeepsTheOldJournal) {
    journal.WriteStart(Awkward());
    ::chmod(home.Path().c_str(), 0555);
    try {
        journal.AddTemporaryFile("/w/Temp$$$00.kpj");
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPermissionDenied);
    }
    ::chmod(home.Path().c_str(), 0755);
    const JournalContent content = journal.Read();
    EXPECT_TRUE(content.TemporaryFiles.empty());
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());
}
#endif
