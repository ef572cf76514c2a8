// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DocumentsFixture.h"
#include "documents/FileProcessing.h"
#include "documents/FolderQueue.h"
#include "documents/clsFiles.h"
#include "platform/posix/DirFileSearch.h"
#include "standin/ServerState.h"
#include "standin/StandInServer.h"
#include "support/ScriptedDialogs.h"

namespace fs = std::filesystem;

namespace {

// The real listing, counting the listings started and those still open.
class CountingSearch : public platform::FileSearch {
  public:
    // Goes up once for each listing that could be opened; a folder for which the real search gives
    // null is not counted.
    int Started = 0;
    // Listings alive at this moment. Each Counted holds a reference to this field, so the search
    // has to outlive the listings it hands out.
    int Open = 0;

    std::unique_ptr<platform::FileListing> FindFirst(const std::string &folder) override {
        auto listing = real_.FindFirst(folder);
        if (!listing)
            return nullptr;
        ++Started;
        // The wrapper owns the real listing. Its constructor raises Open and its destructor lowers
        // it, so Open returns to 0 only when each listing handed out has been destroyed, read to
        // its end or not.
        return std::make_unique<Counted>(std::move(listing), Open);
    }
    // Passed on unchanged, so that folders are told apart just as they are with the real search.
    std::optional<platform::FolderIdentity> IdentityOf(const std::string &folder) override {
        return real_.IdentityOf(folder);
    }

  private:
    class Counted : public platform::FileListing {
      public:
        Counted(std::unique_ptr<platform::FileListing> inner, int &open)
            : inner_(std::move(inner)), open_(open) {
            ++open_;
        }
        ~Counted() override { --open_; }
        bool Next(platform::FoundEntry &entry) override { return inner_->Next(entry); }

      private:
        std::unique_ptr<platform::FileListing> inner_;
        int &open_;
    };
    platform::DirFileSearch real_;
};

// Works on its own copy, so the caller's order is kept. Tests use it on both sides of a comparison
// when the order depends on how the file system lists a folder.
std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The entries of a folder in the order the real listing gives them.
std::vector<platform::FoundEntry> Listing(const std::string &folder) {
    platform::DirFileSearch search;
    std::vector<platform::FoundEntry> entries;
    // The folder must exist and be readable, as the listing is used without a test for null.
    auto listing = search.FindFirst(folder);
    platform::FoundEntry entry;
    while (listing->Next(entry))
        entries.push_back(entry);
    return entries;
}

// One folder listed as the test says, as a drive's top folder is (no "." and "..").
class ScriptedSearch : public platform::FileSearch {
  public:
    // onEntry runs as each entry is given.
    explicit ScriptedSearch(
        std::vector<platform::FoundEntry> entries, std::function<void()> onEntry = [] {})
        : entries_(std::move(entries)), onEntry_(std::move(onEntry)) {}

    // Gives the same entries whatever folder is asked for, each time from the first one. The
    // listing refers to the vector and the callback of this search, so it must not outlive it.
    std::unique_ptr<platform::FileListing> FindFirst(const std::string &) override {
        return std::make_unique<Listed>(entries_, onEntry_);
    }
    // No identity is known for a scripted folder, so FolderQueue cannot take it for one it has met
    // before.
    std::optional<platform::FolderIdentity> IdentityOf(const std::string &) override {
        return std::nullopt;
    }

  private:
    class Listed : public platform::FileListing {
      public:
        Listed(const std::vector<platform::FoundEntry> &entries,
               const std::function<void()> &onEntry)
            : entries_(entries), onEntry_(onEntry) {}
        // The callback runs after the entry is filled in and before the caller gets it, so a clock
        // moved there already includes that entry. The closing call that returns false runs no
        // callback.
        bool Next(platform::FoundEntry &entry) override {
            if (next_ == entries_.size())
                return false;
            entry = entries_[next_++];
            onEntry_();
            return true;
        }

      private:
        const std::vector<platform::FoundEntry> &entries_;
        const std::function<void()> &onEntry_;
        std::size_t next_ = 0;
    };
    std::vector<platform::FoundEntry> entries_;
    std::function<void()> onEntry_;
};

// Most tests here lay out documents under tree, replace a port or a session member where needed,
// run Walk and then read the records, the logs and the counters. Replacements have to come before
// Walk or Context(), which take the ports and the session as they are at that moment.
class FileProcessing : public DocumentsFixture {};

} // namespace

// Case does not matter and no dot is needed: "oldKDV" counts, "notes.kpt.bak" ends in "bak" and
// does not, and "pt" is shorter than three characters. The document in ".backup" is left out
// because of its folder, not its name.
TEST_F(FileProcessing, ExaminesEveryFileByItsLastThreeCharacters) {
    for (const char *name : {".hidden.kpt", "oldKDV", "Part1.Kpt", "PART.KAM", "d.kdw", "e.kpn",
                             "notes.kpt.bak", "readme.txt", "pt", ".backup/x.kpt"})
        Document(name);
    Walk(tree);
    EXPECT_EQ(Sorted(Recorded()),
              Sorted({".hidden.kpt", "oldKDV", "Part1.Kpt", "PART.KAM", "d.kdw", "e.kpn"}));
    EXPECT_EQ(ErrorLog(), "");
}

TEST_F(FileProcessing, EveryEntryCountsTheFirstOneToo) {
    Document("first.kpt");
    Document("last.kdv");
    // Only first.kpt and last.kdv exist on disk. The other two entries are made up, so the test
    // also shows that notes.txt is passed over without counting as unread.
    ports.Search = std::make_shared<ScriptedSearch>(std::vector<platform::FoundEntry>{
        {"first.kpt", false}, {"sub", true}, {"notes.txt", false}, {"last.kdv", false}});
    FolderQueue queue;
    DocumentWalk walk = NewWalk();
    // Called directly instead of through Walk, so that "sub" stays in the queue where it can be
    // looked at.
    FindDocuments(Context(), queue, tree, walk);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"first.kpt", "last.kdv"}));
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.Front(), tree + "/sub");
    EXPECT_EQ(walk.Log().Unread(), 0);
}

// The loop runs before the first entry, after an entry once 10 ms have passed since it last
// ran, and after the last entry; at no other time.
TEST_F(FileProcessing, TheMessageLoopRunsOnATimeBudget) {
    struct Case {
        const char *Name;
        int Entries;
        int MsPerEntry;
        // The clock at each run of the loop, in milliseconds since the case began.
        std::vector<int> RunsAtMs;
    };
    // With 4 ms per entry the third entry is the first to reach 10 ms, at 12, and so on every
    // third entry up to 96; the 25th ends the walk at 100. With 10 ms per entry the run at 30 also
    // serves as the closing one and is not repeated. An empty folder gets the opening run alone.
    const Case cases[] = {
        {"quick entries", 25, 4, {0, 12, 24, 36, 48, 60, 72, 84, 96, 100}},
        {"slow entries", 3, 10, {0, 10, 20, 30}},
        {"the last entry just after a run", 3, 5, {0, 10, 15}},
        {"a single entry", 1, 0, {0, 0}},
        {"an empty folder", 0, 0, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<platform::FoundEntry> entries;
        for (int i = 0; i < c.Entries; ++i)
            entries.push_back({"n" + std::to_string(i) + ".txt", false});
        // The fixture's clock is not set back between cases, so the times are measured from here.
        const auto start = now;
        // Time passes only as entries are given: step stays at zero, so reading the clock does not
        // move it.
        ports.Search = std::make_shared<ScriptedSearch>(
            entries, [&] { now += std::chrono::milliseconds(c.MsPerEntry); });
        std::vector<int> runsAt;
        // Set anew for each case, because it refers to that case's own start and runsAt.
        pump->OnRun = [&](int) {
            runsAt.push_back(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()));
        };
        FolderQueue queue;
        DocumentWalk walk = NewWalk();
        FindDocuments(Context(), queue, tree, walk);
        // Ends the walk before the comparison, so that a run made at the end is among those
        // recorded.
        walk.Finish();
        EXPECT_EQ(runsAt, c.RunsAtMs);
    }
}

// Four folders are listed, tree and its three sub folders, yet the loop runs twice: once before
// the first entry and once after the last. A budget started afresh for each folder would give more
// runs.
TEST_F(FileProcessing, TheBudgetSpansTheFoldersOfAWalk) {
    for (const char *name : {"a/1.kpt", "b/2.kpt", "c/3.kpt"})
        Document(name);
    Walk(tree); // a clock that stands still
    EXPECT_EQ(session.Files->Count(), 3);
    EXPECT_EQ(pump->Runs, 2);
}

// The blank at the end of "s 2 " belongs to the name and must survive, while ".git" and ".." are
// not queued. The slash at the end of the folder passed in must not be doubled in the queued
// paths.
TEST_F(FileProcessing, AFolderOfSubFoldersQueuesThemAsListed) {
    for (const char *name : {"s1", "s 2 ", ".git", ".."})
        fs::create_directories(tree + "/top/" + name);
    FolderQueue queue;
    DocumentWalk walk = NewWalk();
    FindDocuments(Context(), queue, tree + "/top/", walk);
    std::vector<std::string> queued;
    for (; !queue.Empty(); queue.PopFront())
        queued.push_back(queue.Front());
    EXPECT_EQ(Sorted(queued), Sorted({tree + "/top/s1", tree + "/top/s 2 "}));
    EXPECT_EQ(session.Files->Count(), 0);
}

// The order of sub folders is up to the file system, so the expected order is built from a listing
// of the same tree. If that gives b, "Parts " and a, the walk must record t, b, p, a and then b1,
// a1.
TEST_F(FileProcessing, WalksBreadthFirst) {
    Document("t.kpt");
    Document("a/a.kpt");
    Document("a/deep/a1.kpt");
    Document("b/b.kpt");
    Document("b/deep/b1.kpt");
    Document("Parts /p.kpt"); // a folder named with a trailing blank
    std::vector<std::string> levelOne, levelTwo;
    for (const platform::FoundEntry &entry : Listing(tree)) {
        if (entry.Name == "a" || entry.Name == "b") {
            levelOne.push_back(entry.Name + "/" + entry.Name + ".kpt");
            levelTwo.push_back(entry.Name + "/deep/" + entry.Name + "1.kpt");
        } else if (entry.Name == "Parts ") {
            levelOne.push_back("Parts /p.kpt");
        }
    }
    // The document in the top folder comes first wherever it stands in the listing, as sub folders
    // are merely queued while their parent is read.
    std::vector<std::string> expected = {"t.kpt"};
    expected.insert(expected.end(), levelOne.begin(), levelOne.end());
    expected.insert(expected.end(), levelTwo.begin(), levelTwo.end());
    Walk(tree);
    EXPECT_EQ(Recorded(), expected);
}

// a/loop and c both lead back to tree, and b leads to a. Without a check of identities the walk
// would go round through a/loop again and again.
TEST_F(FileProcessing, FolderLinksBackIntoTheTreeAreWalkedOnce) {
    Document("t.kpt");
    Document("a/a.kpt");
    fs::create_directory_symlink(tree, tree + "/a/loop");
    fs::create_directory_symlink(tree + "/a", tree + "/b");
    fs::create_directory_symlink(tree + "/a/loop", tree + "/c");
    Walk(tree);
    // File names alone are compared, since a.kpt may be recorded under a or under b, whichever is
    // listed first.
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= session.Files->Count(); ++i)
        names.push_back(session.Files->Item(i)->FileName());
    EXPECT_EQ(Sorted(names), Sorted({"t.kpt", "a.kpt"}));
}

TEST_F(FileProcessing, ADocumentThatCannotBeReadCostsOneErrorLine) {
    struct Case {
        const char *folder, *bytes;
    };
    // The first text does not open with the line of a document. The other two do, and fail later
    // through their Fail line, at two different points of the reading.
    const Case cases[] = {
        {"not-a-document", "CorvaneDrawing 2\n"},
        {"status-fails", "CorvaneDocument 1\nFail=HealthCode\n"},
        {"path-fails", "CorvaneDocument 1\nFail=FullPath\n"},
    };
    // Written before the walk to show that the log is added to and not started anew.
    const std::string earlier = "File has created Error: /earlier/run.kpt\r\n";
    WriteTestFile(session.LogFolder + "/Pennaroc.err", earlier);
    std::vector<std::string> good, lines{earlier};
    // Each bad document gets four good ones beside it, so a walk that gave up the folder after a
    // failure would be noticed.
    for (const Case &c : cases) {
        WriteTestFile(tree + "/" + c.folder + "/bad.kpt", c.bytes);
        lines.push_back("File has created Error: " + tree + "/" + c.folder + "/bad.kpt\r\n");
        for (const char *name : {"g1.kpt", "g2.kam", "g3.kdw", "g4.kpn"})
            good.push_back(fs::path(Document(std::string(c.folder) + "/" + name))
                               .lexically_relative(tree)
                               .string());
    }
    Walk(tree);
    EXPECT_EQ(Sorted(Recorded()), Sorted(good));
    std::string log = ErrorLog();
    // Each expected line is cut out once where it is found. The order of the lines does not
    // matter, and a line too many or written twice is left over for the check below.
    for (const std::string &line : lines) {
        const auto at = log.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        log.erase(at, line.size());
    }
    EXPECT_EQ(log, "");
    EXPECT_EQ(unreadDocuments, 3);
    EXPECT_EQ(unwrittenLogLines, 0);
}

TEST_F(FileProcessing, AnErrorLogThatCannotBeWrittenIsCountedAndTheWalkGoesOn) {
    WriteTestFile(tree + "/bad.kpt", "no document\n");
    Document("good.kpt");
    Document("sub/good.kam");
    // Nothing creates this folder, so the line for bad.kpt has nowhere to go. It must be counted,
    // without leaving an error pending in the session.
    session.LogFolder = temp / "missing";
    Walk(tree);
    EXPECT_EQ(Sorted(Recorded()), Sorted({"good.kpt", "sub/good.kam"}));
    EXPECT_EQ(unwrittenLogLines, 1);
    EXPECT_FALSE(session.Err.Pending());
}

TEST_F(FileProcessing, AStopClosesTheListingAndPassesOverTheQueuedFolders) {
    for (const char *name : {"t1.kpt", "t2.kpt", "t3.kpt", "a/a.kpt", "b/b.kpt"})
        Document(name);
    auto search = std::make_shared<CountingSearch>();
    ports.Search = search;
    // Stop after the second entry: the documents among the first two are all there is.
    const std::vector<platform::FoundEntry> entries = Listing(tree);
    // Anything from 0 to 2, depending on how many of the two sub folders come first. This relies
    // on the folder being listed in the same order here and in the walk; Listing uses a search of
    // its own, so Started is not affected.
    const long documentsBefore = std::count_if(entries.begin(), entries.begin() + 2, [](auto &e) {
        return !e.IsDirectory && e.Name.ends_with(".kpt");
    });
    step = DocumentWalk::PumpInterval; // a run of the loop after every entry
    // Run 1 comes before the first entry, run 2 after the first and run 3 after the second, so the
    // stop is seen with two entries handled.
    pump->OnRun = [&](int run) {
        if (run == 3)
            session.StopSearch = true;
    };
    Walk(tree);
    EXPECT_EQ(session.Files->Count(), documentsBefore);
    // Only the top folder was opened; a and b were at most queued. Open at 0 shows that its
    // listing was closed although it was not read to the end.
    EXPECT_EQ(search->Started, 1);
    EXPECT_EQ(search->Open, 0);
}

TEST_F(FileProcessing, AStopBeforeTheWalkListsNothing) {
    Document("t.kpt");
    auto search = std::make_shared<CountingSearch>();
    ports.Search = search;
    // Set before the walk begins, so the walk must neither clear the flag nor open the first
    // folder before looking at it.
    session.StopSearch = true;
    Walk(tree);
    EXPECT_EQ(search->Started, 0);
    EXPECT_EQ(session.Files->Count(), 0);
}

TEST_F(FileProcessing, BrowseForFolderTrimsOnlyWhatIsNoFolder) {
    fs::create_directories(tree + "/Parts ");
    auto dialogs = std::make_shared<ScriptedDialogs>();
    ports.Dialogs = dialogs;
    // An answer that is an existing folder is kept as it is, as "Parts " with its one blank.
    // "Parts" followed by two blanks is no folder, so all the blanks go, even though the name with
    // one blank exists.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"  " + tree + "  ", tree},
        {tree + "/Parts ", tree + "/Parts "},
        {tree + "/Parts  ", tree + "/Parts"},
    };
    for (const auto &[answer, picked] : cases) {
        dialogs->QueueFolder(answer);
        EXPECT_EQ(BrowseForFolder(ports, tree), picked) << "'" << answer << "'";
        EXPECT_EQ(dialogs->Shown.back().Kind, "folder");
        EXPECT_EQ(dialogs->Shown.back().File.InitialFolder, tree);
        EXPECT_EQ(dialogs->Shown.back().Text, "Select Directory for search Corvane Files:");
    }
}

TEST(FolderQueue, FirstInFirstOutAndEachIdentityOnce) {
    FolderQueue queue;
    // Both numbers make up the identity: otherDevice shares the 10 with one and still counts as
    // another folder.
    const platform::FolderIdentity one{1, 10}, two{1, 11}, otherDevice{2, 10};
    EXPECT_TRUE(queue.Push("/t/a ", one));
    EXPECT_TRUE(queue.Push("/t/b", two));
    EXPECT_FALSE(queue.Push("/t/link-to-a", one));
    EXPECT_TRUE(queue.Push("/u/a", otherDevice));
    // A folder without an identity cannot be recognised, so it is accepted each time, even under
    // the same path.
    EXPECT_TRUE(queue.Push("/gone", std::nullopt));
    EXPECT_TRUE(queue.Push("/gone", std::nullopt));
    std::vector<std::string> order;
    for (; !queue.Empty(); queue.PopFront())
        order.push_back(queue.Front());
    EXPECT_EQ(order, (std::vector<std::string>{"/t/a ", "/t/b", "/u/a", "/gone", "/gone"}));
    EXPECT_FALSE(queue.Push("/t/a", one)); // popped folders stay known until Clear
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(queue.Push("/t/a", one));
}

// A store that is missing or damaged fails every document; the walk keeps its first failure,
// which names the store, for the search to say once.
TEST_F(FileProcessing, AStoreThatCannotBeReadIsNamedOnce) {
    // Each function prepares the path of the store: it leaves it absent, fills it with 4096 bytes
    // of "x", or makes it a folder.
    const std::pair<const char *, std::function<void(const std::string &)>> cases[] = {
        {"missing", [](const std::string &) {}},
        {"damaged", [](const std::string &p) { WriteTestFile(p, std::string(4096, 'x')); }},
        {"a folder", [](const std::string &p) { fs::create_directories(p); }},
    };
    for (const char *name : {"a.kpt", "sub/b.kam"})
        Document(name);
    for (const auto &[name, make] : cases) {
        SCOPED_TRACE(name);
        const std::string store = temp / (std::string("share/") + name + ".sqlite");
        fs::create_directories(temp / "share");
        make(store);
        // The setting has to be in place before the server is created, so that the new one works
        // with this store.
        cad::ServerState(home).Settings().Set("Store", store);
        session.Server = ports.CreateServer();
        session.Files = std::make_shared<clsFiles>();
        // The log is added to by each walk, so the lines of the case before must go for the exact
        // comparison below.
        fs::remove(session.LogFolder + "/Pennaroc.err");

        Walk(tree);

        EXPECT_EQ(session.Files->Count(), 0);
        EXPECT_NE(storeFailure.find(store), std::string::npos) << storeFailure;
        // No sorting is needed: each folder holds one document, and the top folder is read before
        // its sub folder.
        EXPECT_EQ(ErrorLog(), "File has created Error: " + tree + "/a.kpt\r\n" +
                                  "File has created Error: " + tree + "/sub/b.kam\r\n");
    }
    // A document that fails for its own reasons is no store failure.
    cad::ServerState(home).Settings().Set("Store", "");
    session.Server = ports.CreateServer();
    WriteTestFile(tree + "/bad.kpt", "not a document\n");
    Walk(tree);
    // The cases above left the collection empty, so both good documents were recorded by this
    // walk, and bad.kpt alone failed.
    EXPECT_EQ(session.Files->Count(), 2);
    EXPECT_EQ(storeFailure, "");
}
