// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "documents/clsFile.h"
#include "documents/clsFiles.h"
#include "platform/Error.h"

namespace {

// Checks a collection of shared file records that is addressed from 1 and looked up by name, or by
// folder and name, with -1 for no match. Record builds the entries and ExpectIndexError checks the
// failures. The tests change the collection through Add, Remove and Clear, or a record through its
// own setters, and check that both lookups still agree with the positions. The last test compares
// a long random run with a plain vector.
std::shared_ptr<clsFile> Record(const std::string &folder, const std::string &name) {
    auto record = std::make_shared<clsFile>();
    record->SetFilePath(folder);
    record->SetFileName(name);
    return record;
}

// Passes when call throws platform::Failure with the index number. A call that returns reaches
// ADD_FAILURE, which records the failure without ending the test; an exception of another type is
// not caught here and fails the test in GoogleTest.
void ExpectIndexError(const std::function<void()> &call) {
    try {
        call();
        ADD_FAILURE() << "no index error";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrIndexOutOfRange);
    }
}

} // namespace

TEST(clsFile, EachPropertyKeepsItsOwnText) {
    using Getter = const std::string &(clsFile::*)() const;
    using Setter = void (clsFile::*)(const std::string &);
    const std::vector<std::pair<Getter, Setter>> properties = {
        {&clsFile::CheckedOutBy, &clsFile::SetCheckedOutBy},
        {&clsFile::CheckedOutTime, &clsFile::SetCheckedOutTime},
        {&clsFile::CheckedOutVersion, &clsFile::SetCheckedOutVersion},
        {&clsFile::Dirty, &clsFile::SetDirty},
        {&clsFile::HealthStatus, &clsFile::SetHealthStatus},
        {&clsFile::VersionCreated, &clsFile::SetVersionCreated},
        {&clsFile::VersionLastSaved, &clsFile::SetVersionLastSaved},
        {&clsFile::BrowserName, &clsFile::SetBrowserName},
        {&clsFile::FileName, &clsFile::SetFileName},
        {&clsFile::FilePath, &clsFile::SetFilePath},
    };
    clsFile record;
    for (auto [get, set] : properties)
        EXPECT_EQ((record.*get)(), "");
    // The texts are all written before one is read back, so two properties sharing a field would
    // show: the later text would stand in both. The spaces around the number show that nothing is
    // trimmed.
    for (std::size_t i = 0; i < properties.size(); ++i)
        (record.*properties[i].second)(" text " + std::to_string(i) + " ");
    for (std::size_t i = 0; i < properties.size(); ++i)
        EXPECT_EQ((record.*properties[i].first)(), " text " + std::to_string(i) + " ") << i;
}

TEST(clsFiles, SearchIsExactAndGivesTheFirstMatch) {
    clsFiles files;
    EXPECT_EQ(files.Search("a.kpt"), -1);
    EXPECT_EQ(files.SearchFolderAndName("/w", "a.kpt"), -1);
    files.Add(Record("/w/b", "x.kam"));
    files.Add(Record("/w/one", "a.kpt"));
    files.Add(Record("/w/two", "a.kpt"));
    struct Case {
        std::string folder, name;
        std::int32_t byName, byFolderAndName;
    };
    // Two records are named a.kpt: the name alone gives the first, 2, while the folder "/w/two"
    // picks 3. Case and trailing spaces count, so "A.KPT" and "a.kpt " find nothing.
    const Case cases[] = {
        {"/w/one", "a.kpt", 2, 2},    {"/w/two", "a.kpt", 2, 3},   {"/w/one", "A.KPT", -1, -1},
        {"/w/one", "a.kpt ", -1, -1}, {"/w/one ", "a.kpt", 2, -1}, {"/w/b", "x.kam", 1, 1},
        {"/w", "", -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(files.Search(c.name), c.byName) << c.name;
        EXPECT_EQ(files.SearchFolderAndName(c.folder, c.name), c.byFolderAndName)
            << c.folder << " | " << c.name;
    }
}

TEST(clsFiles, ItemGivesTheRecordThatWasAdded) {
    clsFiles files;
    for (const char *name : {"a.kpt", "b.kpt", "c.kpt"})
        files.Add(Record("/w", name));
    auto third = files.Item(3);
    third->SetCheckedOutBy("tom");
    EXPECT_EQ(files.Item(3).get(), third.get());
    EXPECT_EQ(files.Item(3)->CheckedOutBy(), "tom");
}

TEST(clsFiles, BadPositionsFailAndChangeNothing) {
    clsFiles files;
    ExpectIndexError([&] { files.Item(1); });
    ExpectIndexError([&] { files.Remove(1); });
    files.Add(Record("/w", "a.kpt"));
    files.Add(Record("/w", "b.kpt"));
    // With two records the valid positions are 1 and 2, so 0 and 3 lie just outside.
    // Search("none") gives -1, which shows that the result of a failed search raises the error in
    // Item and Remove instead of hitting a record.
    for (std::int32_t bad : {0, -1, 3, files.Search("none")}) {
        ExpectIndexError([&] { files.Item(bad); });
        ExpectIndexError([&] { files.Remove(bad); });
        EXPECT_EQ(files.Count(), 2);
        EXPECT_EQ(files.Item(2)->FileName(), "b.kpt");
        EXPECT_EQ(files.Search("b.kpt"), 2);
    }
}

TEST(clsFiles, RemoveShiftsTheRecordsBehindAndBothLookups) {
    clsFiles files;
    files.Add(Record("/w/1", "a.kpt"));
    files.Add(Record("/w/2", "a.kpt"));
    files.Add(Record("/w/3", "c.kpt"));
    files.Remove(2);
    EXPECT_EQ(files.Count(), 2);
    EXPECT_EQ(files.Item(2)->FileName(), "c.kpt");
    EXPECT_EQ(files.Search("c.kpt"), 2);
    EXPECT_EQ(files.SearchFolderAndName("/w/3", "c.kpt"), 2);
    EXPECT_EQ(files.SearchFolderAndName("/w/2", "a.kpt"), -1);
    files.Remove(1);
    EXPECT_EQ(files.Search("a.kpt"), -1);
    EXPECT_EQ(files.Search("c.kpt"), 1);
}

TEST(clsFiles, ClearEmptiesEverything) {
    clsFiles files;
    files.Clear();
    EXPECT_EQ(files.Count(), 0);
    auto kept = Record("/w", "a.kpt");
    files.Add(kept);
    files.Add(Record("/w", "b.kpt"));
    files.Clear();
    EXPECT_EQ(files.Count(), 0);
    EXPECT_EQ(files.Search("a.kpt"), -1);
    EXPECT_EQ(files.SearchFolderAndName("/w", "b.kpt"), -1);
    kept->SetFileName("z.kpt"); // no longer held: the collection must not hear of it
    EXPECT_EQ(files.Search("z.kpt"), -1);
    files.Add(Record("/v", "b.kpt"));
    EXPECT_EQ(files.Search("b.kpt"), 1);
}

TEST(clsFiles, NameAndFolderChangedThroughItemAreFound) {
    clsFiles files;
    files.Add(Record("/w/1", "a.kpt"));
    files.Add(Record("/w/2", "b.kpt"));
    files.Add(Record("/w/3", "a.kpt"));
    // The record at 1 gives up its old name, so the first a.kpt is now the one at 3.
    files.Item(1)->SetFileName("z.kpt");
    EXPECT_EQ(files.Search("a.kpt"), 3);
    EXPECT_EQ(files.Search("z.kpt"), 1);
    EXPECT_EQ(files.SearchFolderAndName("/w/1", "z.kpt"), 1);
    EXPECT_EQ(files.SearchFolderAndName("/w/1", "a.kpt"), -1);
    // Between the two setters the record is /w/3 with b.kpt. Afterwards it has the same folder and
    // name as the record at 3, and the lower position, 2, is the one found.
    files.Item(2)->SetFilePath("/w/3");
    files.Item(2)->SetFileName("a.kpt");
    EXPECT_EQ(files.Search("a.kpt"), 2);
    EXPECT_EQ(files.SearchFolderAndName("/w/3", "a.kpt"), 2);
    EXPECT_EQ(files.SearchFolderAndName("/w/2", "b.kpt"), -1);
}

TEST(clsFiles, OneRecordHeldTwiceAndInTwoCollections) {
    auto shared = Record("/w", "a.kpt");
    clsFiles files;
    auto other = std::make_unique<clsFiles>();
    files.Add(Record("/w", "b.kpt"));
    files.Add(shared);
    files.Add(shared);
    // The record now sits at 2 and 3 in files and at 1 in other, so one rename must reach three
    // places.
    other->Add(shared);
    EXPECT_EQ(files.Count(), 3);
    EXPECT_EQ(files.Search("a.kpt"), 2);
    shared->SetFileName("c.kpt");
    EXPECT_EQ(files.Search("c.kpt"), 2);
    EXPECT_EQ(other->SearchFolderAndName("/w", "c.kpt"), 1);
    files.Remove(2);
    EXPECT_EQ(files.Search("c.kpt"), 2); // the second holding is still there
    // The record outlives one of its collections; a rename afterwards must still reach files.
    other.reset();
    shared->SetFileName("d.kpt");
    EXPECT_EQ(files.SearchFolderAndName("/w", "d.kpt"), 2);
    files.Remove(2);
    shared->SetFileName("e.kpt");
    EXPECT_EQ(files.Search("e.kpt"), -1);
    EXPECT_EQ(files.Count(), 1);
}

// Long mixed runs (past the compaction of vacated slots) against a plain list scanned from
// the front.
TEST(clsFiles, AgreesWithALinearScanOverLongRuns) {
    // The fixed seed repeats the same run in the same build, so a failing step can be reached
    // again.
    std::mt19937 random(20240611);
    clsFiles files;
    std::vector<std::shared_ptr<clsFile>> model;
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // 40 names in 5 folders make 200 pairs, so a long list is full of duplicates and puts the
    // first-match rule to the test.
    auto name = [&] { return "n" + std::to_string(pick(40)) + ".kpt"; };
    auto folder = [&] { return "/f" + std::to_string(pick(5)); };
    // Of 100 actions, those below adds add, those from there up to 84 remove and the last 15
    // change a record. At first that is 60 against 25, about 4,200 records after 12,000 steps;
    // then 25 against 60, so the list runs down at the same rate.
    for (int step = 0; step < 30000; ++step) {
        // Growth first, then mostly removals, so that vacated slots pile up and get compacted.
        const int action = pick(100), adds = step < 12000 ? 60 : 25;
        if (step == 26000) {
            files.Clear();
            model.clear();
        } else if (action < adds || model.empty()) {
            // While the list is not empty, five actions in a hundred add a record it holds
            // already, which gives that record several positions.
            auto record =
                !model.empty() && action < 5 ? model[pick(model.size())] : Record(folder(), name());
            files.Add(record);
            model.push_back(record);
        } else if (action < 85) {
            const int at = pick(model.size());
            files.Remove(at + 1);
            model.erase(model.begin() + at);
        } else {
            auto record = files.Item(pick(model.size()) + 1);
            if (action % 2)
                record->SetFileName(name());
            else
                record->SetFilePath(folder());
        }
        ASSERT_EQ(files.Count(), static_cast<std::int32_t>(model.size()));
        const std::string wantedFolder = folder(), wantedName = name();
        std::int32_t byName = -1, byBoth = -1;
        // Walking from the back lets the lowest match overwrite the others: matches at indexes 5
        // and 2 give 6, then 3.
        for (std::size_t i = model.size(); i-- > 0;) {
            if (model[i]->FileName() == wantedName) {
                byName = static_cast<std::int32_t>(i) + 1;
                if (model[i]->FilePath() == wantedFolder)
                    byBoth = byName;
            }
        }
        ASSERT_EQ(files.Search(wantedName), byName) << step;
        ASSERT_EQ(files.SearchFolderAndName(wantedFolder, wantedName), byBoth) << step;
        if (!model.empty()) {
            const int at = pick(model.size());
            ASSERT_EQ(files.Item(at + 1).get(), model[at].get()) << step;
        }
    }
}
