// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Error.h"
#include "platform/posix/LocalFileSystem.h"
#include "support/ChildProcess.h"
#include "support/HostileFiles.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

using platform::Failure;
using platform::LocalFileSystem;

namespace {

// Reads the folder with the system's own calls, so the class under test does not check itself.
// Hidden names are included, which is how left-over temporaries show up. A folder that cannot be
// opened gives an empty set.
std::set<std::string> Names(const std::string &folder) {
    std::set<std::string> names;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

// The mode of the entry itself, not of a link's target. If the entry is missing, the zeroed
// structure makes the result 0.
mode_t ModeOf(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool IsLink(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The failure's number and text of an operation, or 0 when it succeeds.
std::pair<int, std::string> FailureOf(const std::function<void()> &operation) {
    // Only the platform's own failures are turned into a result; an exception of another type goes
    // on to the test framework and fails the test.
    try {
        operation();
        return {0, ""};
    } catch (const Failure &failure) {
        return {failure.Number(), failure.Text()};
    }
}

} // namespace

// ---- Path splitting -------------------------------------------------------------------

struct PathCase {
    // The input, followed by what GetParentFolderName and GetFileName should return for it.
    std::string Path;
    std::string Parent;
    std::string Name;
};

// Both separators count on every system, and the last one in the path decides. Trailing separators
// are dropped first: "/a/b//" becomes "/a/b" and splits into "/a" and "b". The root alone has
// neither parent nor name, yet it is the parent of "/a".
TEST(LocalFileSystem, SplitsPathsWithEitherSeparator) {
    const std::vector<PathCase> cases = {
        {"", "", ""},
        {"c.kpt", "", "c.kpt"},
        {"/a/b/c.kpt", "/a/b", "c.kpt"},
        {"/a/b/", "/a", "b"},
        {"/a/b//", "/a", "b"},
        {"/a//b", "/a", "b"},
        {"/a", "/", "a"},
        {"/", "", ""},
        {"a/b", "a", "b"},
        {"./x.kpj", ".", "x.kpj"},
        {"C:\\Work\\Project\\x.kpj", "C:\\Work\\Project", "x.kpj"},
        {"..\\Common\\y.kpj", "..\\Common", "y.kpj"},
        {"/a/b\\c.kpt", "/a/b", "c.kpt"},
        {"/srv/Temp$$$00.kpj", "/srv", "Temp$$$00.kpj"},
    };
    LocalFileSystem fs;
    for (const auto &c : cases) {
        EXPECT_EQ(fs.GetParentFolderName(c.Path), c.Parent) << c.Path;
        EXPECT_EQ(fs.GetFileName(c.Path), c.Name) << c.Path;
    }
}

// Joining leaves exactly one separator between the parts, whether neither, one or both bring their
// own. An empty folder adds none, so the result stays a relative path.
TEST(LocalFileSystem, BuildsPathsAndDriveNames) {
    LocalFileSystem fs;
    EXPECT_EQ(fs.BuildPath("/a", "b.kpt"), "/a/b.kpt");
    EXPECT_EQ(fs.BuildPath("/a/", "b.kpt"), "/a/b.kpt");
    EXPECT_EQ(fs.BuildPath("/a/", "/b.kpt"), "/a/b.kpt");
    EXPECT_EQ(fs.BuildPath("/a", "/b.kpt"), "/a/b.kpt");
    EXPECT_EQ(fs.BuildPath("", "b.kpt"), "b.kpt");
    EXPECT_EQ(fs.BuildPath("/", "b.kpt"), "/b.kpt");
    // An absolute path has "/" as its drive; a relative or empty one has none.
    EXPECT_EQ(fs.GetDriveName("/a/b"), "/");
    EXPECT_EQ(fs.GetDriveName("a/b"), "");
    EXPECT_EQ(fs.GetDriveName(""), "");
}

// ---- The access rules: each operation x each protected condition -> 70, nothing changed --

enum class Condition { ReadOnlyFile, UnreadableFile, ProtectedFolder };

struct AccessCase {
    const char *Label;
    // Chooses the mode set just before the run: 0444 for a read-only file, 0200 for an unreadable
    // one and 0555 for a protected folder.
    Condition Protect;
    const char *Named; // the path the failure's text names, relative to the temporary folder
    // Runs the operation; the folder is "<tmp>/d" holding "f" ("old"); "<tmp>/src" holds
    // "new"; "<tmp>/outside" is a writable folder holding "t" ("new").
    std::function<void(LocalFileSystem &, const TempFolder &)> Run;
};

TEST(LocalFileSystem, AccessRulesRefuseWith70AndChangeNothing) {
    // The rules go further than the system's own: renaming over a read-only file needs rights on
    // the folder only, so the system would allow it, yet here it must be refused.
    const std::vector<AccessCase> cases = {
        {"WriteFile onto a read-only file", Condition::ReadOnlyFile, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.WriteFile(t / "d/f", "new"); }},
        {"AppendFile to a read-only file", Condition::ReadOnlyFile, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.AppendFile(t / "d/f", "new"); }},
        {"ReplaceWith onto a read-only file", Condition::ReadOnlyFile, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) {
             fs.ReplaceWith(t / "outside/t", t / "d/f");
         }},
        {"CopyFile overwriting a read-only file", Condition::ReadOnlyFile, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.CopyFile(t / "src", t / "d/f", true); }},
        {"DeleteFile of a read-only file", Condition::ReadOnlyFile, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.DeleteFile(t / "d/f"); }},
        {"ReadFile of an unreadable file", Condition::UnreadableFile, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.ReadFile(t / "d/f"); }},
        {"CopyFile from an unreadable file", Condition::UnreadableFile, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) {
             // The target lies in the writable folder, so the refusal can only come from the
             // source.
             fs.CopyFile(t / "d/f", t / "outside/copy", true);
         }},
        {"WriteFile replacing a file in a protected folder", Condition::ProtectedFolder, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.WriteFile(t / "d/f", "new"); }},
        {"WriteFile creating a file in a protected folder", Condition::ProtectedFolder, "d/g",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.WriteFile(t / "d/g", "new"); }},
        {"AppendFile creating a file in a protected folder", Condition::ProtectedFolder, "d/g",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.AppendFile(t / "d/g", "new"); }},
        {"ReplaceWith onto a file in a protected folder", Condition::ProtectedFolder, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) {
             fs.ReplaceWith(t / "outside/t", t / "d/f");
         }},
        {"ReplaceWith moving a temporary out of a protected folder", Condition::ProtectedFolder,
         "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) {
             // Moving a file out removes its entry from the protected folder, so the failure names
             // the source and not the target.
             fs.ReplaceWith(t / "d/f", t / "outside/g");
         }},
        {"CopyFile overwriting a file in a protected folder", Condition::ProtectedFolder, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.CopyFile(t / "src", t / "d/f", true); }},
        {"CopyFile creating a file in a protected folder", Condition::ProtectedFolder, "d/g",
         [](LocalFileSystem &fs, const TempFolder &t) {
             // The target does not exist yet and overwriting is off, which leaves the folder's
             // protection as the only reason to fail.
             fs.CopyFile(t / "src", t / "d/g", false);
         }},
        {"DeleteFile in a protected folder", Condition::ProtectedFolder, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.DeleteFile(t / "d/f"); }},
        {"CreateFolder in a protected folder", Condition::ProtectedFolder, "d/sub",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.CreateFolder(t / "d/sub"); }},
        {"CreatePrivateFolderBeside in a protected folder", Condition::ProtectedFolder, "d/f",
         [](LocalFileSystem &fs, const TempFolder &t) { fs.CreatePrivateFolderBeside(t / "d/f"); }},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A fresh folder for each case, so that a change made by one operation cannot hide in the
        // next.
        TempFolder t;
        WriteTestFile(t / "d/f", "old");
        WriteTestFile(t / "src", "new");
        WriteTestFile(t / "outside/t", "new");
        ::chmod((t / "d/f").c_str(), 0644);
        ::chmod((t / "d").c_str(), 0755);
        switch (c.Protect) {
        case Condition::ReadOnlyFile:
            ::chmod((t / "d/f").c_str(), 0444);
            break;
        case Condition::UnreadableFile:
            ::chmod((t / "d/f").c_str(), 0200);
            break;
        case Condition::ProtectedFolder:
            ::chmod((t / "d").c_str(), 0555);
            break;
        }
        // Taken after the protection is set, so the later comparison shows that the operation did
        // not loosen a mode to get its way and leave it so.
        const mode_t fileMode = ModeOf(t / "d/f");
        const mode_t folderMode = ModeOf(t / "d");

        LocalFileSystem fs;
        const auto [number, text] = FailureOf([&] { c.Run(fs, t); });
        EXPECT_EQ(number, platform::ErrPermissionDenied);
        // The text must name exactly the path that was refused, since the same number covers files
        // and folders.
        EXPECT_EQ(text, "Permission denied: " + (t / c.Named));

        EXPECT_EQ(ModeOf(t / "d/f"), fileMode);
        EXPECT_EQ(ModeOf(t / "d"), folderMode);
        ::chmod((t / "d").c_str(), 0755);
        ::chmod((t / "d/f").c_str(), 0644);
        // The modes are opened up again before this point, as an unreadable file could not be read
        // back. The exact set of names also proves that no temporary stayed behind.
        EXPECT_EQ(Names(t / "d"), std::set<std::string>{"f"});
        EXPECT_EQ(ReadTestFile(t / "d/f"), "old");
        // Nothing was copied into the writable folder, and the file that was to be moved is still
        // there.
        EXPECT_EQ(Names(t / "outside"), std::set<std::string>{"t"});
        EXPECT_EQ(ReadTestFile(t / "outside/t"), "new");
    }
}

// ---- Atomic replace ---------------------------------------------------------------------

TEST(LocalFileSystem, WriteReplacesTheFileAndKeepsItsMode) {
    TempFolder t;
    WriteTestFile(t / "f", "old");
    ::chmod((t / "f").c_str(), 0640);
    LocalFileSystem fs;
    fs.WriteFile(t / "f", "new content");
    EXPECT_EQ(ReadTestFile(t / "f"), "new content");
    // The file that was replaced had 0640, and the new content must not widen that to the 0644 a
    // new file gets.
    EXPECT_EQ(ModeOf(t / "f"), 0640u);
    // Writing an empty text still creates the file.
    fs.WriteFile(t / "g", "");
    EXPECT_TRUE(fs.FileExists(t / "g"));
    EXPECT_EQ(ModeOf(t / "g"), 0644u);
    EXPECT_EQ(Names(t.Path()), (std::set<std::string>{"f", "g"})); // no temporary left
}

// A write that fails half-way (the file-size limit stops it) leaves the old content and no
// temporary; a durable append is cut back, so what it wrote is never taken for the start of
// the next one. Run in a child, so the limit and the ignored signal do not reach the tests.
TEST(LocalFileSystem, AFailedWriteKeepsTheOldContent) {
    const std::vector<
        std::pair<const char *, std::function<void(LocalFileSystem &, const std::string &)>>>
        writes = {
            {"WriteFile",
             [](LocalFileSystem &fs, const std::string &path) {
                 fs.WriteFile(path, std::string(4096, 'x'));
             }},
            {"AppendFileDurably",
             [](LocalFileSystem &fs, const std::string &path) {
                 fs.AppendFileDurably(path, std::string(4096, 'x'));
             }},
        };
    for (const auto &[label, write] : writes) {
        SCOPED_TRACE(label);
        TempFolder t;
        WriteTestFile(t / "f", "old");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // No file of the child may grow past 16 bytes. With the signal ignored, a longer write
            // stops part of the way and reports an error. The append starts behind the 3 bytes of
            // "old", so 13 of its 4096 bytes fit and have to be taken off again.
            rlimit limit{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            LocalFileSystem fs;
            // The child turns its result round: a write that succeeds exits with 1, because then
            // the limit had no effect and the checks below would prove nothing.
            const auto [number, text] = FailureOf([&] { write(fs, t / "f"); });
            ::_exit(number == 0 ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail";
        // Read in the parent, which is not under the limit.
        EXPECT_EQ(ReadTestFile(t / "f"), "old");
        EXPECT_EQ(Names(t.Path()), std::set<std::string>{"f"});
    }
}

// A write killed half-way (the file-size limit's signal ends the child) leaves its temporary;
// the next write of that file removes it and every other temporary of that file that no
// writer holds, and leaves a live writer's, other files' and other names alone.
TEST(LocalFileSystem, AWriteRemovesTheTemporariesOfKilledWritesOfItsFile) {
    TempFolder t;
    WriteTestFile(t / "f", "old");
    ASSERT_TRUE(
        KilledMidWrite([&] { LocalFileSystem().WriteFile(t / "f", std::string(4096, 'x')); }));
    // Whatever lies beside the file after the kill must be the one temporary of that write.
    std::set<std::string> left = Names(t.Path());
    left.erase("f");
    ASSERT_EQ(left.size(), 1u);
    const std::string stale = *left.begin();
    // A temporary is named after its file, with a leading dot and a varying part before the
    // ending. The made-up names below follow this pattern, so a change to it has to be made here
    // too.
    ASSERT_TRUE(stale.starts_with(".f.") && stale.ends_with(".tmp")) << stale;

    // A writer that is still at work holds its temporary's lock.
    ChildAtWork live([&](const ChildAtWork::Hold &hold) {
        WriteTestFile(t / ".f.Live01.tmp", "live");
        // The lock belongs to this open descriptor and not to the file's content, so it lasts as
        // long as the child keeps the descriptor open.
        const int fd = ::open((t / ".f.Live01.tmp").c_str(), O_RDONLY);
        // The signal is given only when the lock is held, so the write below cannot come before
        // it.
        if (::flock(fd, LOCK_EX) == 0)
            hold();
    });
    ASSERT_TRUE(live.AtWork());
    // Each name is kept for its own reason: a lock is held on it, it belongs to file g, its
    // varying part is missing, that part has seven characters instead of six, it is a folder, or
    // it is a link.
    const std::set<std::string> kept = {".f.Live01.tmp",  ".g.Other1.tmp", ".f.tmp",
                                        ".f.TooLong.tmp", ".f.Dir001.tmp", ".f.Lnk001.tmp"};
    // This one fits the pattern and nobody holds it, so it must go together with the one the
    // killed write left.
    WriteTestFile(t / ".f.Dead01.tmp", "dead");
    WriteTestFile(t / ".g.Other1.tmp", "g's");
    WriteTestFile(t / ".f.tmp", "not ours");
    WriteTestFile(t / ".f.TooLong.tmp", "not ours");
    ::mkdir((t / ".f.Dir001.tmp").c_str(), 0755);
    // The link points at a file that is about to be removed. The link must stay all the same, and
    // it is still found afterwards because the listing does not follow it.
    ASSERT_EQ(::symlink((t / ".f.Dead01.tmp").c_str(), (t / ".f.Lnk001.tmp").c_str()), 0);

    LocalFileSystem fs;
    fs.WriteFile(t / "f", "new");

    // The live writer may end only after the write, or its temporary would no longer count as
    // held.
    live.Finish();
    std::set<std::string> expected = kept;
    expected.insert("f");
    EXPECT_EQ(Names(t.Path()), expected);
    EXPECT_EQ(ReadTestFile(t / "f"), "new");
}

TEST(LocalFileSystem, ALinkIsReplacedNeverWrittenThrough) {
    TempFolder t;
    WriteTestFile(t / "real", "original");
    WriteTestFile(t / "src", "copied");
    LocalFileSystem fs;
    // The three operations that put a whole file in place are held to the same rule through one
    // signature that takes the link's path.
    const std::vector<std::pair<const char *, std::function<void(const std::string &)>>> writes = {
        {"WriteFile", [&](const std::string &link) { fs.WriteFile(link, "written"); }},
        {"CopyFile", [&](const std::string &link) { fs.CopyFile(t / "src", link, true); }},
        {"ReplaceWith",
         [&](const std::string &link) {
             // ReplaceWith needs a finished file to move, so one is made in a private folder next
             // to the link first.
             const auto folder = fs.CreatePrivateFolderBeside(link);
             WriteTestFile(folder->PathOf("new"), "replaced");
             fs.ReplaceWith(folder->PathOf("new"), link);
         }},
    };
    for (const auto &[label, write] : writes) {
        SCOPED_TRACE(label);
        // Each operation gets a link of its own, as the one before has turned its link into a
        // file.
        const std::string link = t / (std::string("link-") + label);
        ASSERT_EQ(::symlink((t / "real").c_str(), link.c_str()), 0);
        write(link);
        EXPECT_FALSE(IsLink(link));
        // The link's place now holds the new content, while the file it pointed to keeps the old.
        EXPECT_NE(ReadTestFile(link), "original");
        EXPECT_EQ(ReadTestFile(t / "real"), "original");
    }
    // A link to a read-only file is replaced too: the link is what is written.
    ::chmod((t / "real").c_str(), 0444);
    ASSERT_EQ(::symlink((t / "real").c_str(), (t / "ro-link").c_str()), 0);
    fs.WriteFile(t / "ro-link", "mine");
    EXPECT_EQ(ReadTestFile(t / "ro-link"), "mine");
    // The mode is that of a new file, not the 0444 of the link's target, so the target's mode was
    // not taken over.
    EXPECT_EQ(ModeOf(t / "ro-link"), 0644u);
    EXPECT_EQ(ReadTestFile(t / "real"), "original");
}

// The dot folders in folder.
std::set<std::string> PrivateFoldersIn(const std::string &folder) {
    // Only folders count here, so a hidden temporary file is not mistaken for a private folder.
    std::set<std::string> found;
    for (const std::string &name : Names(folder))
        if (name.front() == '.' && std::filesystem::is_directory(folder + "/" + name))
            found.insert(name);
    return found;
}

TEST(LocalFileSystem, PrivateFolderBesideHoldsTheFileUntilReplaceWithPutsItInPlace) {
    TempFolder t;
    WriteTestFile(t / "d/report.xlsx", "old");
    ::chmod((t / "d/report.xlsx").c_str(), 0600);
    LocalFileSystem fs;
    {
        // The object owns the folder on disk: leaving this block removes it, which is checked
        // after the closing brace.
        const auto folder = fs.CreatePrivateFolderBeside(t / "d/report.xlsx");
        const std::string inside = folder->PathOf("book.xlsx");
        const std::set<std::string> made = PrivateFoldersIn(t / "d");
        // Stops the test here if there is no folder, because the next steps use the first element
        // of the set.
        ASSERT_EQ(made.size(), 1u);
        // A dot folder (a walk passes over it) that only this user can enter.
        const std::string path = t / ("d/" + *made.begin());
        EXPECT_EQ(ModeOf(path), 0700u);
        EXPECT_TRUE(made.begin()->starts_with(".report.xlsx.")) << *made.begin();
        // A second folder for the same target, gone again at the end of the statement. Two writers
        // of one report therefore do not meet in the same place.
        EXPECT_NE(fs.CreatePrivateFolderBeside(t / "d/report.xlsx")->PathOf("book.xlsx"),
                  inside); // unique

        WriteTestFile(inside, "new");
        // The file is finished inside the private folder and then moved, so the target shows
        // either the old content or the whole new one.
        fs.ReplaceWith(inside, t / "d/report.xlsx");
        EXPECT_EQ(ReadTestFile(t / "d/report.xlsx"), "new");
        // The mode comes from the report that was replaced, so a private report stays private
        // whatever mode the new file had.
        EXPECT_EQ(ModeOf(t / "d/report.xlsx"), 0600u);
        // Something is left inside on purpose, because a folder that is not empty cannot be
        // removed with a plain rmdir.
        WriteTestFile(folder->PathOf("left over"), "x");
    }
    EXPECT_EQ(Names(t / "d"), std::set<std::string>{"report.xlsx"}); // gone with what it held

    // The target itself need not exist; only the folder that will hold it must.
    const auto fresh = fs.CreatePrivateFolderBeside(t / "d/new.xlsx");
    WriteTestFile(fresh->PathOf("f"), "");
    fs.ReplaceWith(fresh->PathOf("f"), t / "d/new.xlsx");
    // With nothing to replace there is no mode to keep, so the result gets the one of a new file.
    EXPECT_EQ(ModeOf(t / "d/new.xlsx"), 0644u);
    // The first move took the source away, so the same call again finds no file.
    EXPECT_EQ(FailureOf([&] { fs.ReplaceWith(fresh->PathOf("f"), t / "d/new.xlsx"); }).first,
              platform::ErrFileNotFound);
    EXPECT_EQ(FailureOf([&] { fs.CreatePrivateFolderBeside(t / "missing/x.xlsx"); }).first,
              platform::ErrPathNotFound);
}

TEST(LocalFileSystem, APrivateFolderSwappedForAFolderOfLinksIsStillTheOneWrittenInto) {
    TempFolder t;
    WriteTestFile(t / "victim", "precious");
    ASSERT_EQ(::mkdir((t / "d").c_str(), 0755), 0);
    LocalFileSystem fs;
    const auto folder = fs.CreatePrivateFolderBeside(t / "d/report.xlsx");
    // The name is read from the listing because the test has to swap the folder under the name
    // that others can see.
    const std::string path = t / ("d/" + *PrivateFoldersIn(t / "d").begin());
    // Whoever may write in the report folder moves ours aside and puts links in its place.
    ASSERT_EQ(::rename(path.c_str(), (t / "d/moved").c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
    ASSERT_EQ(::symlink((t / "victim").c_str(), (path + "/book.xlsx").c_str()), 0);

    // If PathOf led through the folder's visible name, this write would follow the planted link
    // and overwrite the victim. It has to reach the folder that was first made, now called
    // "moved".
    WriteTestFile(folder->PathOf("book.xlsx"), "report");
    fs.ReplaceWith(folder->PathOf("book.xlsx"), t / "d/report.xlsx");
    EXPECT_EQ(ReadTestFile(t / "victim"), "precious");
    EXPECT_EQ(ReadTestFile(t / "d/report.xlsx"), "report");
    // The planted link was neither replaced nor removed, so the other folder was not touched.
    EXPECT_TRUE(IsLink(path + "/book.xlsx"));
}

// ---- Append, copy, delete, folders ------------------------------------------------------

TEST(LocalFileSystem, AppendCreatesAndAppends) {
    TempFolder t;
    LocalFileSystem fs;
    // The first append creates the file, with the same mode as a newly written one.
    fs.AppendFile(t / "Pennaroc.err", "first\r\n");
    EXPECT_EQ(ModeOf(t / "Pennaroc.err"), 0644u);
    fs.AppendFile(t / "Pennaroc.err", "second\r\n");
    EXPECT_EQ(ReadTestFile(t / "Pennaroc.err"), "first\r\nsecond\r\n");
    // Appending to an existing file in a protected folder creates nothing, so it is allowed.
    ::chmod(t.Path().c_str(), 0555);
    fs.AppendFile(t / "Pennaroc.err", "third\r\n");
    ::chmod(t.Path().c_str(), 0755);
    EXPECT_EQ(ReadTestFile(t / "Pennaroc.err"), "first\r\nsecond\r\nthird\r\n");
    // A missing file is created, but a missing folder above it is not.
    EXPECT_EQ(FailureOf([&] { fs.AppendFile(t / "missing/Info.log", "x"); }).first,
              platform::ErrPathNotFound);
}

TEST(LocalFileSystem, AppendNeverWritesThroughALinkNorWaitsOnAFifo) {
    TempFolder t;
    WriteTestFile(t / "other", "someone's file");
    ASSERT_EQ(::symlink((t / "other").c_str(), (t / "Pennaroc.err").c_str()), 0);
    // An ordinary open for appending would create the missing target of this link.
    ASSERT_EQ(::symlink((t / "nowhere").c_str(), (t / "Info.log").c_str()), 0);
    // Nobody reads from this pipe, so an ordinary open for writing would block and the test would
    // hang.
    ASSERT_EQ(::mkfifo((t / "fifo.log").c_str(), 0644), 0);
    LocalFileSystem fs;
    for (const char *name : {"Pennaroc.err", "Info.log", "fifo.log"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FailureOf([&] { fs.AppendFile(t / name, "line\r\n"); }).first,
                  platform::ErrPermissionDenied);
    }
    EXPECT_EQ(ReadTestFile(t / "other"), "someone's file");
    // The refusal came before anything was created at the other end of the dangling link.
    EXPECT_FALSE(std::filesystem::exists(t / "nowhere"));
}

TEST(LocalFileSystem, CopyRules) {
    TempFolder t;
    WriteTestFile(t / "a.kpj", "source");
    WriteTestFile(t / "b.kpj", "target");
    LocalFileSystem fs;

    // With overwriting off, an existing target gives 58 and is left as it was.
    EXPECT_EQ(FailureOf([&] { fs.CopyFile(t / "a.kpj", t / "b.kpj", false); }),
              std::make_pair(58, "File already exists: " + (t / "b.kpj")));
    EXPECT_EQ(ReadTestFile(t / "b.kpj"), "target");
    EXPECT_EQ(FailureOf([&] { fs.CopyFile(t / "none.kpj", t / "c.kpj", true); }),
              std::make_pair(53, "File not found: " + (t / "none.kpj")));
    // A missing folder is told apart from a missing file, on the source side here and on the
    // target side in the next check.
    EXPECT_EQ(FailureOf([&] { fs.CopyFile(t / "no/none.kpj", t / "c.kpj", true); }).first,
              platform::ErrPathNotFound);
    EXPECT_EQ(FailureOf([&] { fs.CopyFile(t / "a.kpj", t / "no/c.kpj", true); }).first,
              platform::ErrPathNotFound);
    // None of the failed copies may leave a target, not even an empty one.
    EXPECT_FALSE(fs.FileExists(t / "c.kpj"));

    ::chmod((t / "b.kpj").c_str(), 0444);
    // Permission to overwrite does not cover a read-only target.
    EXPECT_EQ(FailureOf([&] { fs.CopyFile(t / "a.kpj", t / "b.kpj", true); }).first, 70);
    EXPECT_EQ(ReadTestFile(t / "b.kpj"), "target");
    ::chmod((t / "b.kpj").c_str(), 0664);

    fs.CopyFile(t / "a.kpj", t / "b.kpj", true);
    EXPECT_EQ(ReadTestFile(t / "b.kpj"), "source");
    ::chmod((t / "a.kpj").c_str(), 0444); // a read-only source may be copied
    fs.CopyFile(t / "a.kpj", t / "c.kpj", false);
    EXPECT_EQ(ReadTestFile(t / "c.kpj"), "source");
    EXPECT_EQ(ReadTestFile(t / "a.kpj"), "source");
    // The exact set shows that no copy, failed or finished, left a temporary behind.
    EXPECT_EQ(Names(t.Path()), (std::set<std::string>{"a.kpj", "b.kpj", "c.kpj"}));
}

// A copy is readable by whom its original is (a private file stays private), new or over
// another file; the owner may still write it, so that it can be edited and deleted.
TEST(LocalFileSystem, ACopyHasTheModeOfItsOriginal) {
    // Each pair is the original's mode and the copy's. The owner's write bit is added, so 0444
    // becomes 0644 and 0400 becomes 0600, and the set-user-id bit is dropped, so 04750 becomes
    // 0750.
    const std::pair<mode_t, mode_t> modes[] = {
        {0600, 0600}, {0640, 0640}, {0755, 0755}, {0444, 0644}, {0400, 0600}, {04750, 0750},
    };
    TempFolder t;
    LocalFileSystem fs;
    for (const auto &[original, copy] : modes) {
        SCOPED_TRACE(original);
        // Both originals of a round are removed or rewritten by the next one; a read-only a.kpj
        // could not be written again, so it is unlinked at the end of each round.
        WriteTestFile(t / "a.kpj", "source");
        // The old target starts with a wide mode, so a copy that kept the target's mode, as
        // WriteFile does, would show up at once.
        WriteTestFile(t / "old.kpj", "target");
        ::chmod((t / "old.kpj").c_str(), 0666);
        ASSERT_EQ(::chmod((t / "a.kpj").c_str(), original), 0);
        fs.CopyFile(t / "a.kpj", t / "new.kpj", false);
        fs.CopyFile(t / "a.kpj", t / "old.kpj", true);
        EXPECT_EQ(ModeOf(t / "new.kpj"), copy);
        EXPECT_EQ(ModeOf(t / "old.kpj"), copy);
        ::unlink((t / "new.kpj").c_str());
        ::unlink((t / "a.kpj").c_str());
    }
}

// A copy without overwrite never replaces a file that appears while it copies: the other
// file is made as soon as the copy's temporary appears, while a large source is still being
// copied and synced (a copy reads regular files only, so the source cannot be a pipe that
// holds it back).
TEST(LocalFileSystem, ACopyWithoutOverwriteNeverTakesOverAFileMadeMeanwhile) {
    TempFolder t;
    // 16 MiB, enough to keep the copy busy while the thread below reacts.
    MakeSparseFile(t / "source", std::uint64_t(16) << 20);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is in place before the copy starts. Events queue up from here on, so the thread
    // cannot miss the temporary even if it is scheduled late.
    ASSERT_GE(::inotify_add_watch(watch, t.Path().c_str(), IN_CREATE), 0);
    LocalFileSystem fs;
    std::thread other([&] {
        // The buffer is read as event structures, so it needs their alignment.
        alignas(inotify_event) char events[4096];
        for (bool made = false; !made;) {
            const ssize_t got = ::read(watch, events, sizeof events);
            // One read can return several events, so the whole buffer is walked before reading
            // again.
            for (ssize_t at = 0; got > 0 && at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                // The copy's temporary begins with a dot and the target's name. Seeing it means
                // the copy has begun, after any early check for an existing target.
                if (event->len > 0 && std::string(event->name).starts_with(".target.")) {
                    WriteTestFile(t / "target", "theirs");
                    made = true;
                }
                // Events differ in size: a fixed head is followed by len bytes for the name, so a
                // fixed step would land inside the next event.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            // An error ends the thread, so that the join below does not wait for ever.
            if (got <= 0)
                return;
        }
    });
    const auto failure = FailureOf([&] { fs.CopyFile(t / "source", t / "target", false); });
    // The thread still reads from the watch, so it must end before the descriptor is closed.
    other.join();
    ::close(watch);
    // The late file must be noticed when the copy is put in place, and the failure is the same as
    // for a target that was there from the start.
    EXPECT_EQ(failure, std::make_pair(58, "File already exists: " + (t / "target")));
    EXPECT_EQ(ReadTestFile(t / "target"), "theirs");
    EXPECT_EQ(Names(t.Path()), (std::set<std::string>{"source", "target"}));
}

TEST(LocalFileSystem, MissingFilesAndFolders) {
    TempFolder t;
    LocalFileSystem fs;
    // 53 stands for a missing file in an existing folder and 76 for a missing folder on the way to
    // it; callers can rely on the difference.
    EXPECT_EQ(FailureOf([&] { fs.ReadFile(t / "none"); }),
              std::make_pair(53, "File not found: " + (t / "none")));
    EXPECT_EQ(FailureOf([&] { fs.ReadFile(t / "no/none"); }),
              std::make_pair(76, "Path not found: " + (t / "no/none")));
    EXPECT_EQ(FailureOf([&] { fs.DeleteFile(t / "none"); }).first, 53);
    EXPECT_EQ(FailureOf([&] { fs.DeleteFile(t / "no/none"); }).first, 76);
    // Writing and creating do not make missing folders above their target.
    EXPECT_EQ(FailureOf([&] { fs.WriteFile(t / "no/none", "x"); }).first, 76);
    EXPECT_EQ(FailureOf([&] { fs.CreateFolder(t / "no/sub"); }).first, 76);
    EXPECT_EQ(FailureOf([&] { fs.ChangeFolder(t / "no"); }).first, 76);
}

TEST(LocalFileSystem, DeleteRemovesFilesAndLinksOnly) {
    TempFolder t;
    WriteTestFile(t / "f", "x");
    WriteTestFile(t / "real", "kept");
    ASSERT_EQ(::symlink((t / "real").c_str(), (t / "link").c_str()), 0);
    LocalFileSystem fs;
    fs.DeleteFile(t / "f");
    // The link is removed and the file it points to stays.
    fs.DeleteFile(t / "link");
    EXPECT_EQ(Names(t.Path()), std::set<std::string>{"real"});
    fs.CreateFolder(t / "sub");
    // An existing folder is reported like an existing file, with 58.
    EXPECT_EQ(FailureOf([&] { fs.CreateFolder(t / "sub"); }).first, 58);
    // For DeleteFile a folder is no file, so it answers that there is none instead of removing the
    // folder.
    EXPECT_EQ(FailureOf([&] { fs.DeleteFile(t / "sub"); }).first, 53);
    EXPECT_TRUE(fs.FolderExists(t / "sub"));
}

TEST(LocalFileSystem, ExistenceOfFilesAndFolders) {
    TempFolder t;
    WriteTestFile(t / "d/f", "x");
    ASSERT_EQ(::symlink((t / "d").c_str(), (t / "dlink").c_str()), 0);
    ASSERT_EQ(::symlink((t / "gone").c_str(), (t / "dangling").c_str()), 0);
    LocalFileSystem fs;
    EXPECT_TRUE(fs.FileExists(t / "d/f"));
    EXPECT_FALSE(fs.FileExists(t / "d"));
    EXPECT_TRUE(fs.FolderExists(t / "d"));
    EXPECT_FALSE(fs.FolderExists(t / "d/f"));
    // Both questions follow links: a link to a folder is a folder, and a link that leads nowhere
    // is no file.
    EXPECT_TRUE(fs.FolderExists(t / "dlink"));
    EXPECT_FALSE(fs.FileExists(t / "dangling"));
    // An empty path is answered with false and raises no failure.
    EXPECT_FALSE(fs.FileExists(""));
    EXPECT_FALSE(fs.FolderExists(""));
    EXPECT_EQ(fs.ReadFile(t / "d/f"), "x");
}

TEST(LocalFileSystem, CurrentFolderAndDrive) {
    TempFolder t;
    LocalFileSystem fs;
    const std::string before = fs.CurrentFolder();
    fs.ChangeFolder(t.Path());
    char real[4096];
    // The system reports the current folder with links resolved, and the temporary folder's path
    // may contain some, so the expected value is resolved as well.
    ASSERT_NE(::realpath(t.Path().c_str(), real), nullptr);
    EXPECT_EQ(fs.CurrentFolder(), real);
    // The current folder belongs to the whole process. It is put back so that later tests do not
    // start in a folder that has been removed.
    fs.ChangeFolder(before);
    EXPECT_EQ(fs.CurrentFolder(), before);

    // An empty name and the root are accepted; a drive letter gives 68, as there is no such drive
    // here.
    fs.ChangeDrive("");
    fs.ChangeDrive("/");
    EXPECT_EQ(FailureOf([&] { fs.ChangeDrive("C:"); }),
              std::make_pair(68, std::string("Device unavailable: C:")));
}

// ---- Hostile files ------------------------------------------------------------------------

struct HostileReadCase {
    // Shown by the trace when a case fails.
    const char *Name;
    // Makes the file in t and gives the path to read.
    std::function<std::string(const TempFolder &t)> Make;
    // The outcome for that path.
    std::function<std::string(const std::string &path)> Expected;
};

// Builds the whole line expected for a refused read: number, general text, reason and path. The
// pieces must match the real message exactly.
std::string Refused(const std::string &why, const std::string &path) {
    return "Failure 75: Path/File access error: " + why + ": " + path;
}

// 64 shifted by 20 bits is 67,108,864 bytes; a file of just that size is still read.
constexpr std::uint64_t kReadLimit = std::uint64_t(64) << 20;

// Only regular files are read, never more than the limit, and never a file a NUL cut the
// path to; each refusal names the file.
TEST(LocalFileSystem, ReadsOnlyRegularFilesOfBoundedSize) {
    // Lives outside the loop, because the last link case points into it from another temporary
    // folder.
    TempFolder outside;
    WriteTestFile(outside / "real.kpj", "outside");
    const auto notRegular = [](const std::string &path) {
        return Refused("not a regular file", path);
    };
    const HostileReadCase cases[] = {
        {"Fifo",
         [](const TempFolder &t) {
             // Without a writer, an ordinary open for reading would block here, so the kind of
             // file has to be found out without waiting.
             MakeFifo(t / "a.kpt");
             return t / "a.kpt";
         },
         notRegular},
        {"Device", [](const TempFolder &) { return std::string("/dev/zero"); }, notRegular},
        {"LinkToADevice",
         [](const TempFolder &t) {
             // The link is followed and the device behind it refused. Links as such are allowed,
             // as the case with a linked regular file shows.
             MakeLink("/dev/zero", t / "zero.kpt");
             return t / "zero.kpt";
         },
         notRegular},
        {"Folder",
         [](const TempFolder &t) {
             WriteTestFile(t / "d.kpt/x", "");
             return t / "d.kpt";
         },
         notRegular},
        {"Huge",
         [](const TempFolder &t) {
             // One byte over the limit is the smallest size that is refused.
             MakeSparseFile(t / "huge.kpj", kReadLimit + 1);
             return t / "huge.kpj";
         },
         [](const std::string &path) { return Refused("larger than 64 MB", path); }},
        {"NulInThePath",
         [](const TempFolder &t) {
             // This file exists under the shortened name. A path handed on as a C string would
             // stop at the NUL and read it by mistake.
             WriteTestFile(t / "real.kpt", "cut to me");
             // The s suffix keeps the NUL and what follows it in the string.
             return t / "real.kpt\0.txt"s;
         },
         [](const std::string &path) {
             // The message shows the NUL as a backslash and a zero, so the text is not cut off at
             // that point and the full name can be read.
             return Refused("a NUL character in the path",
                            path.substr(0, path.find('\0')) + "\\0.txt");
         }},
        {"LinkToAFileOutside",
         [&](const TempFolder &t) {
             MakeLink(outside / "real.kpj", t / "in/link.kpj");
             // Reading gives 7 bytes, "outside", which the outcome shows as size and text.
             return t / "in/link.kpj";
         },
         [](const std::string &) { return "7 outside"s; }},
        {"AtTheLimit",
         [](const TempFolder &t) {
             // This content starts with a zero byte, so the outcome is the size, a space and no
             // text.
             MakeSparseFile(t / "big.kpj", kReadLimit);
             return t / "big.kpj";
         },
         [](const std::string &) { return std::to_string(kReadLimit) + " "; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder t;
        const std::string path = c.Make(t);
        const std::string outcome = OutcomeWithin([&] {
            const std::string bytes = LocalFileSystem().ReadFile(path);
            // Size and text up to the first NUL, which keeps the outcome short for the big file.
            // Without a NUL the whole content is taken.
            return std::to_string(bytes.size()) + " " + bytes.substr(0, bytes.find('\0'));
        });
        EXPECT_EQ(outcome, c.Expected(path));
    }
}

TEST(LocalFileSystem, CopiesOnlyFromARegularFile) {
    TempFolder t;
    MakeFifo(t / "fifo.kpj");
    // The pipe has no writer, so a copy that simply opened it would not return.
    const std::string outcome = OutcomeWithin([&] {
        LocalFileSystem().CopyFile(t / "fifo.kpj", t / "copy.kpj", true);
        return "copied"s;
    });
    EXPECT_EQ(outcome, Refused("not a regular file", t / "fifo.kpj"));
    // The refusal comes before a target or a temporary is made.
    EXPECT_EQ(Names(t.Path()), std::set<std::string>{"fifo.kpj"});
}
