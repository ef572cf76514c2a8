// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "documents/LogFiles.h"
#include "platform/posix/LocalFileSystem.h"
#include "support/TempFolder.h"

namespace {

struct LogFiles : testing::Test {
    TempFolder temp;
    platform::LocalFileSystem files;
    const std::string logFolder = temp / "logs";
    LogFiles() { std::filesystem::create_directories(logFolder); }
    std::string Log(const char *name) const { return ReadTestFile(logFolder + "/" + name); }
};

// A line the log holds already, whichever line end it was written with, is not added again;
// each document the search could not read is still counted.
TEST_F(LogFiles, TheErrorLogGetsEachLineOnce) {
    const std::string before = "File has created Error: /t/a.kpt\r\n"
                               "File has created Error: /t/b.kpt\n"
                               "File has created Error: /t/c.kpt"; // cut by a kill
    WriteTestFile(logFolder + "/Pennaroc.err", before);
    ErrorLog log(files, logFolder);
    for (const char *path : {"/t/a.kpt", "/t/b.kpt", "/t/c.kpt", "/t/new.kpt", "/t/new.kpt"})
        log.Add(path);
    // The cut line is ended and not taken for whole: the log is only appended to.
    EXPECT_EQ(Log("Pennaroc.err"), before + "\r\nFile has created Error: /t/c.kpt\r\n"
                                            "File has created Error: /t/new.kpt\r\n");
    EXPECT_EQ(log.Unread(), 5);
    EXPECT_EQ(log.Unwritten(), 0);

    // A later search reads the log afresh.
    std::filesystem::remove(logFolder + "/Pennaroc.err");
    ErrorLog next(files, logFolder);
    next.Add("/t/a.kpt");
    EXPECT_EQ(Log("Pennaroc.err"), "File has created Error: /t/a.kpt\r\n");
}

// A log that is a link is never written through: the line is counted as unwritten and the
// file the link leads to stays as it was.
TEST_F(LogFiles, NeitherLogIsWrittenThroughALink) {
    WriteTestFile(temp / "other", "someone's file");
    for (const char *name : {"Pennaroc.err", "Info.log"})
        ASSERT_EQ(::symlink((temp / "other").c_str(), (logFolder + "/" + name).c_str()), 0);
    ErrorLog log(files, logFolder);
    log.Add("/t/a.kpt");
    EXPECT_EQ(log.Unwritten(), 1);
    EXPECT_FALSE(AppendInfoLog(files, logFolder, "/t/picked.kam"));
    EXPECT_EQ(ReadTestFile(temp / "other"), "someone's file");
}

} // namespace
