// SPDX-License-Identifier: MIT
// The file-system port's contract, the same cases for every implementation.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"
#include "platform/Error.h"

using namespace std::string_literals;
using platform::FileSystem;

namespace {

// Every case starts from this tree.
const std::map<std::string, std::string> kStart = {
    {"d", "<folder>"},     {"d/f", "old"}, {"d/ro", "locked (read-only)"},
    {"empty", "<folder>"}, {"src", "new"}, {"src-ro", "frozen (read-only)"},
};

// Makes on disk the tree that kStart describes, so the two must change together. The read-only
// flag comes after the bytes, which PutFile could not write otherwise. Folder d needs no call of
// its own, since PutFile makes the folders on the way.
void Arrange(const ContractFolder &t) {
    PutFile(t / "d/f", "old");
    PutFile(t / "d/ro", "locked");
    SetReadOnly(t / "d/ro", true);
    PutFile(t / "src", "new");
    PutFile(t / "src-ro", "frozen");
    SetReadOnly(t / "src-ro", true);
    PutFolder(t / "empty");
}

using Act = std::function<std::string(FileSystem &, const ContractFolder &)>;

// What an act gives: its result, or "error N: text" with the folder's path as "<t>".
std::string Outcome(const Act &act, FileSystem &fs, const ContractFolder &t) {
    // Only platform::Failure becomes text; another exception passes through and fails the case.
    try {
        return act(fs, t);
    } catch (const platform::Failure &failure) {
        std::string text = failure.Text();
        // The folder's name differs on each run, so it is cut out wherever it occurs: "Path not
        // found: " with the full path of nope/f becomes "Path not found: <t>/nope/f". The search
        // starts from the beginning each time and ends because "<t>" cannot contain the path.
        for (auto at = text.find(t.Path()); at != std::string::npos; at = text.find(t.Path()))
            text.replace(at, t.Path().size(), "<t>");
        return "error " + std::to_string(failure.Number()) + ": " + text;
    }
}

// Like the makers below, this returns a closure that keeps its arguments by value: the table is
// built before a case runs, and the relative path is joined to the case's folder only when the act
// is called. A read gives the bytes as its result, whereas the acts that change something give
// "done".
Act Read(std::string path) {
    return [=](FileSystem &fs, const ContractFolder &t) { return fs.ReadFile(t / path); };
}
Act Write(std::string path, std::string bytes) {
    return [=](FileSystem &fs, const ContractFolder &t) {
        fs.WriteFile(t / path, bytes);
        return "done"s;
    };
}
// Selects AppendFile or AppendFileDurably, so that both can be held to the same answers.
enum class Kept { InCache, OnDisk };
Act Append(std::string path, std::string bytes, Kept kept = Kept::InCache) {
    return [=](FileSystem &fs, const ContractFolder &t) {
        if (kept == Kept::OnDisk)
            fs.AppendFileDurably(t / path, bytes);
        else
            fs.AppendFile(t / path, bytes);
        return "done"s;
    };
}
Act Copy(std::string source, std::string target, bool overwrite) {
    return [=](FileSystem &fs, const ContractFolder &t) {
        fs.CopyFile(t / source, t / target, overwrite);
        return "done"s;
    };
}
Act Delete(std::string path) {
    return [=](FileSystem &fs, const ContractFolder &t) {
        fs.DeleteFile(t / path);
        return "done"s;
    };
}
Act MakeFolder(std::string path) {
    return [=](FileSystem &fs, const ContractFolder &t) {
        fs.CreateFolder(t / path);
        return "done"s;
    };
}
// The first path is the finished file and the second the name it takes over; afterwards the first
// must be gone.
Act Replace(std::string temporary, std::string target) {
    return [=](FileSystem &fs, const ContractFolder &t) {
        fs.ReplaceWith(t / temporary, t / target);
        return "done"s;
    };
}
// Asks both questions in one act, so a row also shows that a file is not taken for a folder, nor a
// folder for a file.
Act Exists(std::string path) {
    return [=](FileSystem &fs, const ContractFolder &t) {
        return "file "s + (fs.FileExists(t / path) ? "yes" : "no") + ", folder " +
               (fs.FolderExists(t / path) ? "yes" : "no");
    };
}

// One row of the table: an act, the outcome text it must give, and how the tree must differ from
// kStart afterwards. Empty Changes are a check too: they demand that the act left the tree as it
// was, which shows that a refused write, copy or delete did nothing halfway.
struct FileCase {
    const char *Name;
    Act Run;
    std::string Result;
    std::map<std::string, std::string> Changes; // from kStart; "<missing>" for a removed one
    // The Linux answer where it differs on purpose, and why; nullptr where it does not.
    const char *LinuxResult = nullptr;
};

// Ends in "<t>/", so a row adds just the relative path: kRefused + "d/ro" is "error 70: Permission
// denied: <t>/d/ro". It has to stand above kCases, because both are initialized at run time in the
// order of this file.
const std::string kRefused = "error 70: Permission denied: <t>/";

// The path with a NUL needs its s suffix: as a plain literal it would end at the NUL and name the
// existing d/f. The error shows that NUL as a backslash and a 0. A copy of src-ro is expected
// without " (read-only)", so the flag must not travel with the bytes. Deleting a folder counts as
// a file not found, while writing onto one is refused. A missing folder on the way gives error 76,
// and a missing file in an existing folder gives 53.
const FileCase kCases[] = {
    // Reads.
    {"ReadGivesTheBytes", Read("d/f"), "old", {}},
    {"ReadOfAReadOnlyFile", Read("d/ro"), "locked", {}},
    {"ReadOfAMissingFile", Read("d/none"), "error 53: File not found: <t>/d/none", {}},
    {"ReadInAMissingFolder", Read("nope/f"), "error 76: Path not found: <t>/nope/f", {}},
    {"ReadOfAFolder",
     Read("empty"),
     "error 75: Path/File access error: not a regular file: <t>/empty",
     {}},
    {"ReadOfAPathWithANul",
     Read("d/f\0x"s),
     "error 75: Path/File access error: a NUL character in the path: <t>/d/f\\0x",
     {}},
    // Writes.
    {"WriteMakesAFile", Write("d/g", "x\r\ny"), "done", {{"d/g", "x\r\ny"}}},
    {"WriteReplacesAFile", Write("d/f", "newer"), "done", {{"d/f", "newer"}}},
    {"WriteOfNothing", Write("d/f", ""), "done", {{"d/f", ""}}},
    {"WriteOntoAReadOnlyFile", Write("d/ro", "x"), kRefused + "d/ro", {}},
    {"WriteOntoAFolder", Write("empty", "x"), kRefused + "empty", {}},
    {"WriteInAMissingFolder", Write("nope/g", "x"), "error 76: Path not found: <t>/nope/g", {}},
    {"AppendAddsAtTheEnd", Append("d/f", "+1"), "done", {{"d/f", "old+1"}}},
    {"AppendMakesAFile", Append("d/g", "x"), "done", {{"d/g", "x"}}},
    {"AppendToAReadOnlyFile", Append("d/ro", "x"), kRefused + "d/ro", {}},
    {"AppendInAMissingFolder", Append("nope/g", "x"), "error 76: Path not found: <t>/nope/g", {}},
    {"DurableAppendAddsAtTheEnd", Append("d/f", "+1", Kept::OnDisk), "done", {{"d/f", "old+1"}}},
    {"DurableAppendMakesAFile", Append("d/g", "x", Kept::OnDisk), "done", {{"d/g", "x"}}},
    {"DurableAppendToAReadOnlyFile", Append("d/ro", "x", Kept::OnDisk), kRefused + "d/ro", {}},
    {"DurableAppendToAFolder", Append("empty", "x", Kept::OnDisk), kRefused + "empty", {}},
    {"DurableAppendInAMissingFolder",
     Append("nope/g", "x", Kept::OnDisk),
     "error 76: Path not found: <t>/nope/g",
     {}},
    // Copies.
    {"CopyToANewName", Copy("src", "d/g", false), "done", {{"d/g", "new"}}},
    {"CopyOntoAFileWithoutOverwrite",
     Copy("src", "d/f", false),
     "error 58: File already exists: <t>/d/f",
     {}},
    {"CopyOverwritingAFile", Copy("src", "d/f", true), "done", {{"d/f", "new"}}},
    {"CopyOfAReadOnlyFileCanBeEdited", Copy("src-ro", "d/g", false), "done", {{"d/g", "frozen"}}},
    {"CopyOverAReadOnlyFile", Copy("src", "d/ro", true), kRefused + "d/ro", {}},
    {"CopyOntoAFolder", Copy("src", "empty", true), kRefused + "empty", {}},
    {"CopyOfAMissingFile",
     Copy("d/none", "d/g", false),
     "error 53: File not found: <t>/d/none",
     {}},
    {"CopyOfAFolder",
     Copy("empty", "d/g", false),
     "error 75: Path/File access error: not a regular file: <t>/empty",
     {}},
    {"CopyIntoAMissingFolder",
     Copy("src", "nope/g", false),
     "error 76: Path not found: <t>/nope/g",
     {}},
    // Deletes and folders.
    {"DeleteRemovesAFile", Delete("d/f"), "done", {{"d/f", "<missing>"}}},
    {"DeleteOfAMissingFile", Delete("d/none"), "error 53: File not found: <t>/d/none", {}},
    {"DeleteOfAReadOnlyFile", Delete("d/ro"), kRefused + "d/ro", {}},
    {"DeleteOfAFolder", Delete("empty"), "error 53: File not found: <t>/empty", {}},
    {"DeleteInAMissingFolder", Delete("nope/f"), "error 76: Path not found: <t>/nope/f", {}},
    {"CreateFolderMakesIt", MakeFolder("d/sub"), "done", {{"d/sub", "<folder>"}}},
    {"CreateFolderThatExists", MakeFolder("empty"), "error 58: File already exists: <t>/empty", {}},
    {"CreateFolderInAMissingFolder",
     MakeFolder("nope/sub"),
     "error 76: Path not found: <t>/nope/sub",
     {}},
    // Atomic replace of a finished temporary.
    {"ReplaceWithMovesTheFileOver",
     Replace("src", "d/f"),
     "done",
     {{"src", "<missing>"}, {"d/f", "new"}}},
    {"ReplaceWithOntoAReadOnlyFile", Replace("src", "d/ro"), kRefused + "d/ro", {}},
    {"ReplaceWithOfAMissingFile",
     Replace("d/none", "d/f"),
     "error 53: File not found: <t>/d/none",
     {}},
    // Existence and letter case.
    {"ExistenceOfAFile", Exists("d/f"), "file yes, folder no", {}},
    {"ExistenceOfAFolder", Exists("d"), "file no, folder yes", {}},
    {"ExistenceOfNothing", Exists("nope"), "file no, folder no", {}},
    {"NamesInAnyLetterCase",
     Exists("D/F"),
     "file yes, folder no",
     {},
     // Linux file systems tell letter case apart; the program names files as it finds them.
     "file no, folder no"},
};

class FileSystemContract : public testing::TestWithParam<FileCase> {};

// Checks the answer first and then the whole folder, so a stray file or a lost flag fails a case
// even when its answer is right. Each case arranges a fresh tree, which keeps the rows independent
// of their order.
TEST_P(FileSystemContract, AnswersAsThePort) {
    const FileCase &c = GetParam();
    ContractFolder t;
    Arrange(t);
    const auto fs = MakeFileSystem();
    const bool onLinux = CheckedPlatform() == Platform::Linux;
    // Linux takes its own answer only where a row gives one, as NamesInAnyLetterCase does.
    const std::string expected = onLinux && c.LinuxResult ? c.LinuxResult : c.Result;
    EXPECT_EQ(Outcome(c.Run, *fs, t), expected);
    std::map<std::string, std::string> after = kStart;
    // Builds the expected tree by applying the row to kStart: {"src", "<missing>"} removes that
    // entry, while {"d/f", "new"} replaces "old".
    for (const auto &[path, bytes] : c.Changes) {
        if (bytes == "<missing>")
            after.erase(path);
        else
            after[path] = bytes;
    }
    EXPECT_EQ(TreeOf(t.Path()), after); // no temporary left either
}

// The row's name becomes the end of the test's name, so names must be unique and keep to letters,
// digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, FileSystemContract, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A path with the two parts it must split into; the splitting works on text, so none of these
// paths has to exist.
struct PathCase {
    std::string Path;
    std::string Parent;
    std::string Name;
};

TEST(FileSystemContractPaths, SplitWithEitherSeparator) {
    // A trailing or doubled separator does not count: "a\b\" and "a//b" both split into a and b. A
    // parent that is the root keeps its separator, so "/a" gives "/", while "" means that there is
    // no parent. The separators inside a parent stay as they were given.
    const std::vector<PathCase> cases = {
        {"", "", ""},
        {"c.kpt", "", "c.kpt"},
        {"a/b/c.kpt", "a/b", "c.kpt"},
        {"a\\b\\", "a", "b"},
        {"a//b", "a", "b"},
        {"/a", "/", "a"},
        {"\\a", "\\", "a"},
        {"/", "", ""},
        {"./x.kpj", ".", "x.kpj"},
        {"..\\Common\\y.kpj", "..\\Common", "y.kpj"},
        {"C:\\Work\\Project\\x.kpj", "C:\\Work\\Project", "x.kpj"},
        {"a/b\\c.kpt", "a/b", "c.kpt"},
    };
    const auto fs = MakeFileSystem();
    for (const auto &c : cases) {
        EXPECT_EQ(fs->GetParentFolderName(c.Path), c.Parent) << c.Path;
        EXPECT_EQ(fs->GetFileName(c.Path), c.Name) << c.Path;
    }
    EXPECT_EQ(fs->BuildPath("", "b.kpt"), "b.kpt");
    // Separators at the joint collapse into one, and the one already there is kept: "a\" and
    // "\b.kpt" give "a\b.kpt".
    EXPECT_EQ(fs->BuildPath("a/", "b.kpt"), "a/b.kpt");
    EXPECT_EQ(fs->BuildPath("a\\", "\\b.kpt"), "a\\b.kpt");
    EXPECT_EQ(fs->GetDriveName("a/b"), "");
    EXPECT_EQ(fs->GetDriveName(""), "");
}

// Drives exist on Windows only: there "C:\" is a root and the drive of a path is its letter
// or its share; here the one root is "/".
TEST(FileSystemContractPaths, RootsAndDrivesOfThePlatform) {
    const auto fs = MakeFileSystem();
    if (CheckedPlatform() == Platform::Windows) {
        // The root keeps its backslash, because on Windows "C:" alone means the current folder of
        // that drive.
        EXPECT_EQ(fs->GetParentFolderName("C:\\x.kpj"), "C:\\");
        EXPECT_EQ(fs->GetFileName("C:\\"), "");
        // The parent of a file directly in a share is the share's root, with a trailing backslash;
        // the drive name of the same path comes without it.
        EXPECT_EQ(fs->GetParentFolderName("\\\\server\\share\\x.kpj"), "\\\\server\\share\\");
        EXPECT_EQ(fs->GetDriveName("C:\\Work\\x.kpj"), "C:");
        EXPECT_EQ(fs->GetDriveName("\\\\server\\share\\x.kpj"), "\\\\server\\share");
        EXPECT_EQ(fs->BuildPath("C:\\Work", "x.kpj"), "C:\\Work\\x.kpj");
    } else {
        // Without drives "C:" is an ordinary folder name, so no separator is added; the backslash
        // still splits the path here.
        EXPECT_EQ(fs->GetParentFolderName("C:\\x.kpj"), "C:");
        EXPECT_EQ(fs->GetDriveName("/a/b"), "/");
        // With no separator at the joint, BuildPath adds the platform's own: "/" here, a backslash
        // in the Windows branch.
        EXPECT_EQ(fs->BuildPath("/Work", "x.kpj"), "/Work/x.kpj");
    }
}

TEST(FileSystemContractFiles, APrivateFolderHoldsTheFileUntilItIsPutInPlace) {
    ContractFolder t;
    Arrange(t);
    const auto fs = MakeFileSystem();
    {
        // The inner block ends the object's life before the tree is compared, so the comparison
        // also proves that its folder has been removed.
        const auto folder = fs->CreatePrivateFolderBeside(t / "d/report.xlsx");
        const std::string written = folder->PathOf("report.xlsx");
        PutFile(written, "sheet");
        // The finished bytes exist only in the private folder at this point; the target's name
        // appears with ReplaceWith and not before.
        EXPECT_EQ(FileBytes(t / "d/report.xlsx"), "<missing>");
        fs->ReplaceWith(written, t / "d/report.xlsx");
    }
    std::map<std::string, std::string> after = kStart;
    after["d/report.xlsx"] = "sheet";
    EXPECT_EQ(TreeOf(t.Path()), after); // the private folder went with its object
    // Returns number and text together, so a wrong number is reported with its message. The return
    // type is spelled out because a lambda cannot deduce it from braced lists.
    const auto [number, text] = [&]() -> std::pair<int, std::string> {
        try {
            fs->CreatePrivateFolderBeside(t / "nope/report.xlsx");
            return {0, ""};
        } catch (const platform::Failure &failure) {
            return {failure.Number(), failure.Text()};
        }
    }();
    EXPECT_EQ(number, platform::ErrPathNotFound) << text;
}

TEST(FileSystemContractFiles, AWriteRemovesTheTemporariesKilledWritesOfItsFileLeft) {
    ContractFolder t;
    Arrange(t);
    // Each name misses the form ".f.", six characters, ".tmp" in one way: five characters, a
    // longer ending, another file's name, no ending. The write must leave them all alone.
    const std::vector<std::string> others = {".f.abc12.tmp", ".f.abc123.tmpx", ".g.abc123.tmp",
                                             ".f.abc123"};
    PutFile(t / "d/.f.abc123.tmp", "killed");
    PutFile(t / "d/.f.Zz9876.tmp", "killed too");
    PutFile(t / "d/.f.live42.tmp", "being written");
    // This one has the right form but is held open, so the write must take it for a running
    // writer's and keep it; the two killed ones have no holder and must go.
    auto live = HoldAsWriter(t / "d/.f.live42.tmp");
    ASSERT_NE(live, nullptr);
    for (const auto &name : others)
        PutFile(t / ("d/" + name), "not a temporary of f");
    const auto fs = MakeFileSystem();
    fs->WriteFile(t / "d/f", "newer");
    live.reset(); // before the look, which the holder would keep out on Windows
    std::map<std::string, std::string> after = kStart;
    after["d/f"] = "newer";
    after["d/.f.live42.tmp"] = "being written";
    for (const auto &name : others)
        after["d/" + name] = "not a temporary of f";
    EXPECT_EQ(TreeOf(t.Path()), after);
}

TEST(FileSystemContractFiles, ADeviceIsNeverReadNorCopied) {
    ContractFolder t;
    // Both names exist on their platform without any set-up. Reading such a device would give
    // empty content rather than an error, so the failure number is what shows the refusal.
    const std::string device = CheckedPlatform() == Platform::Windows ? "NUL" : "/dev/null";
    const auto fs = MakeFileSystem();
    const auto failure = [](const std::function<void()> &act) {
        try {
            act();
            return 0;
        } catch (const platform::Failure &failure) {
            // The cast gives both return statements the type int, as the lambda's deduced return
            // type needs.
            return static_cast<int>(failure.Number());
        }
    };
    EXPECT_EQ(failure([&] { fs->ReadFile(device); }), platform::ErrPathFileAccess);
    EXPECT_EQ(failure([&] { fs->CopyFile(device, t / "copy", false); }),
              platform::ErrPathFileAccess);
    // The refusal must come before the target is made: not even an empty copy may remain.
    EXPECT_TRUE(NamesIn(t.Path()).empty());
}

TEST(FileSystemContractFiles, AFileWrittenByNameInUtf8KeepsItsName) {
    ContractFolder t;
    const auto fs = MakeFileSystem();
    const std::string name = "Pl\xC3\xA4ne \xE2\x82\xAC.kpj"; // "Pläne €.kpj"
    fs->WriteFile(t / name, "x");
    // Looks at the folder's own listing, because a port that garbled the name in the same way on
    // writing and reading would still pass the checks below.
    EXPECT_EQ(NamesIn(t.Path()), std::set<std::string>{name});
    EXPECT_EQ(fs->ReadFile(t / name), "x");
    EXPECT_TRUE(fs->FileExists(t / name));
    fs->DeleteFile(t / name);
    EXPECT_TRUE(NamesIn(t.Path()).empty());
}

TEST(FileSystemContractFiles, ALinkIsReplacedNeverWrittenThrough) {
    ContractFolder t;
    PutFile(t / "real", "original");
    PutFile(t / "src", "copied");
    if (!LinksCanBeMade()) {
        EXPECT_FALSE(MakeLink(t / "real", t / "probe")); // else the cases belong here
        return;
    }
    const auto fs = MakeFileSystem();
    // The three operations that may meet a link at their target; each gets the link's path and
    // must act on the link itself.
    const std::vector<std::pair<const char *, std::function<void(const std::string &)>>> writes = {
        {"WriteFile", [&](const std::string &link) { fs->WriteFile(link, "written"); }},
        {"CopyFile", [&](const std::string &link) { fs->CopyFile(t / "src", link, true); }},
        {"DeleteFile", [&](const std::string &link) { fs->DeleteFile(link); }},
    };
    for (const auto &[label, write] : writes) {
        SCOPED_TRACE(label);
        // Each operation gets a link of its own, since the one before has replaced or removed its
        // link.
        const std::string link = t / (std::string("link-") + label);
        ASSERT_TRUE(MakeLink(t / "real", link));
        write(link);
        EXPECT_FALSE(IsLink(link));
        // One check fits all three: the link's name now gives "written", "copied" or, after the
        // delete, "<missing>". The next line proves that the file behind the link kept its bytes.
        EXPECT_NE(FileBytes(link), "original");
        EXPECT_EQ(FileBytes(t / "real"), "original");
    }
}

// An append refuses a link, which could lead it to any file the user may write.
TEST(FileSystemContractFiles, AnAppendNeverGoesThroughALink) {
    ContractFolder t;
    PutFile(t / "real", "original");
    if (!LinksCanBeMade()) {
        EXPECT_FALSE(MakeLink(t / "real", t / "probe")); // else the cases belong here
        return;
    }
    ASSERT_TRUE(MakeLink(t / "real", t / "link"));
    const auto fs = MakeFileSystem();
    for (const Kept kept : {Kept::InCache, Kept::OnDisk}) {
        // The answer is the same error 70 that a read-only file gives. The two checks after it are
        // needed as well, since an append could report a refusal after replacing the link or
        // changing its target.
        EXPECT_EQ(Outcome(Append("link", "+1", kept), *fs, t), kRefused + "link");
        EXPECT_TRUE(IsLink(t / "link"));
        EXPECT_EQ(FileBytes(t / "real"), "original");
    }
}

} // namespace
