/*
 * These tests check a journal file that records a program's start values and its list of temporary
 * files, using a real file system inside a temporary folder. A fixture gives each test its own
 * folder and journal object. A test writes start values or adds and removes file paths, then reads
 * the file back and compares. Damaged contents and a folder that refuses writing are tried as
 * well, and the journal must then fail with a number and leave earlier content readable.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Error.h"
#include "platform/LocalFileSystem.h"
#include "platform/RecoveryJournal.h"
#include "support/TempFolder.h"

using platform::JournalContent;
using platform::JournalStartValues;
using platform::RecoveryJournal;

namespace {

// The order of the members matters: journal is built from files and home, so both must be declared
// before it.
struct JournalFixture : ::testing::Test {
    TempFolder home;
    platform::LocalFileSystem files;
    RecoveryJournal journal{files, home.Path()};

    // Texts that a line-based file could mistake for its own structure.
    JournalStartValues Awkward() {
        JournalStartValues start;
        start.ServerSwitch = true;
        // Single backslashes in the text itself, so an escaping scheme has to give each of them
        // back unchanged.
        start.RegistryKey = "Software\\Tessold\\Corvane\\RegistryVersion12.0\\System";
        start.SemiIsolatedCreate = -7;
        // This holds an equals sign, a backslash followed by the letter n, a real line feed and a
        // real carriage return. Escaping only the line feed would make the first two
        // indistinguishable on reading.
        start.StartProjectPath = "/p/a=b\\n/line\nbreak\r.kpj";
        start.StartReservationUser = "TemporaryFile=/etc/passwd";
        return start;
    }
};

// Compares field by field, so one run shows each value that differs. A field added to the start
// values needs a line here, or its loss goes unnoticed.
void ExpectSameStart(const JournalStartValues &a, const JournalStartValues &b) {
    EXPECT_EQ(a.ServerSwitch, b.ServerSwitch);
    EXPECT_EQ(a.RegistryKey, b.RegistryKey);
    EXPECT_EQ(a.SemiIsolatedCreate, b.SemiIsolatedCreate);
    EXPECT_EQ(a.StartProjectPath, b.StartProjectPath);
    EXPECT_EQ(a.StartReservationUser, b.StartReservationUser);
}

} // namespace

TEST_F(JournalFixture, LivesInThePlatformHome) {
    EXPECT_EQ(journal.Path(), home / "pennaroc.journal");
    EXPECT_FALSE(journal.Exists());
    journal.WriteStart({});
    EXPECT_TRUE(journal.Exists());
}

TEST_F(JournalFixture, StartValuesComeBackExactly) {
    journal.WriteStart(Awkward());
    // A second journal object reads the folder, so the values must have come from the file and not
    // from the writer's memory.
    const JournalContent content = RecoveryJournal(files, home.Path()).Read();
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());
    EXPECT_TRUE(content.TemporaryFiles.empty());
}

TEST_F(JournalFixture, TemporaryFilesAreAddedOnceAndRemovedWithoutTouchingTheStartValues) {
    journal.WriteStart(Awkward());
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    journal.AddTemporaryFile("/w/inc/Temp$$$01.kpj");
    // The same path again: the expected list still has two entries, in the order of their first
    // adding.
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    JournalContent content = journal.Read();
    EXPECT_EQ(content.TemporaryFiles,
              (std::vector<std::string>{"/w/Temp$$$00.kpj", "/w/inc/Temp$$$01.kpj"}));

    journal.RemoveTemporaryFile("/w/Temp$$$00.kpj");
    // Removing a path that was not recorded changes nothing and raises no failure.
    journal.RemoveTemporaryFile("/never/added.kpj");
    content = journal.Read();
    EXPECT_EQ(content.TemporaryFiles, (std::vector<std::string>{"/w/inc/Temp$$$01.kpj"}));
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());
}

TEST_F(JournalFixture, ARunWithoutStartUpRecordsOnlyItsFiles) {
    // No WriteStart came before, so adding a path has to create the journal, with Start left
    // empty.
    journal.AddTemporaryFile("/w/Temp$$$00.kpj");
    const JournalContent content = journal.Read();
    EXPECT_FALSE(content.Start);
    EXPECT_EQ(content.TemporaryFiles, (std::vector<std::string>{"/w/Temp$$$00.kpj"}));
    journal.RemoveTemporaryFile("/w/Temp$$$00.kpj");
    EXPECT_TRUE(journal.Read().TemporaryFiles.empty());
}

TEST_F(JournalFixture, RemoveDeletesItAndIsQuietWhenThereIsNone) {
    journal.WriteStart({});
    journal.Remove();
    EXPECT_FALSE(journal.Exists());
    journal.Remove();
    // Removing an entry must not bring a deleted journal back as an empty one.
    journal.RemoveTemporaryFile("/w/Temp$$$00.kpj");
    EXPECT_FALSE(journal.Exists());
}

TEST_F(JournalFixture, AFileThatIsNoJournalIsReportedAsDamaged) {
    // In turn: an empty file, a wrong first line, a bad value for a known entry, a line without a
    // separator and an unknown entry name.
    const char *cases[] = {
        "",
        "something else\n",
        "PennarocJournal 1\nServerSwitch=yes\n",
        "PennarocJournal 1\nno equals sign\n",
        "PennarocJournal 1\nUnknownEntry=1\n",
    };
    for (const char *text : cases) {
        WriteTestFile(journal.Path(), text);
        try {
            journal.Read();
            ADD_FAILURE() << "read without failure: " << text;
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.Number(), RecoveryJournal::ErrJournalDamaged) << text;
            EXPECT_NE(failure.Text().find(journal.Path()), std::string::npos) << text;
        }
    }
}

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
    // The folder is writable again here. The refused path must be absent and the start values
    // whole, so the old file was not cut or half rewritten.
    const JournalContent content = journal.Read();
    EXPECT_TRUE(content.TemporaryFiles.empty());
    ASSERT_TRUE(content.Start);
    ExpectSameStart(*content.Start, Awkward());
}
