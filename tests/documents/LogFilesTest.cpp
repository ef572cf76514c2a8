// SPDX-License-Identifier: MIT
#include "documents/LogFiles.h"

#include "documents/LogFilesFixture.h"

namespace {

// A line the log holds already, whichever line end it was written with, is not added again;
// each document the search could not read is still counted. The documents' paths are the
// platform's own (with a drive and "\" on Windows), a share's and one that is not ASCII.
TEST_F(LogFiles, TheErrorLogGetsEachLineOnce) {
    const std::string a = temp / "t/a.kpt", b = temp / "t/b.kpt", c = temp / "t/c.kpt";
    const std::string share = "\\\\srv\\share\\M\xC3\xBCller.kpt";
    const std::string before = "File has created Error: " + a + "\r\n" +
                               "File has created Error: " + b + "\n" +
                               "File has created Error: " + c; // cut by a kill
    WriteTestFile(LogPath("Pennaroc.err"), before);
    ErrorLog log(files, logFolder);
    for (const std::string &path : {a, b, c, share, share})
        log.Add(path);
    // The cut line is ended and not taken for whole: the log is only appended to.
    EXPECT_EQ(Log("Pennaroc.err"), before + "\r\nFile has created Error: " + c +
                                       "\r\nFile has created Error: " + share + "\r\n");
    EXPECT_EQ(log.Unread(), 5);
    EXPECT_EQ(log.Unwritten(), 0);

    // A later search reads the log afresh.
    std::filesystem::remove(std::filesystem::u8path(LogPath("Pennaroc.err")));
    ErrorLog next(files, logFolder);
    next.Add(a);
    EXPECT_EQ(Log("Pennaroc.err"), "File has created Error: " + a + "\r\n");
}

} // namespace
