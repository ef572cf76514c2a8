// SPDX-License-Identifier: MIT
// Links as logs: Wine 8 makes no symbolic links, so this case is Linux's.
#include <unistd.h>

#include "documents/LogFiles.h"
#include "documents/LogFilesFixture.h"

namespace {

// A log that is a link is never written through: the line is counted as unwritten and the
// file the link leads to stays as it was.
TEST_F(LogFiles, NeitherLogIsWrittenThroughALink) {
    WriteTestFile(temp / "other", "someone's file");
    for (const char *name : {"Pennaroc.err", "Info.log"})
        ASSERT_EQ(::symlink((temp / "other").c_str(), LogPath(name).c_str()), 0);
    ErrorLog log(files, logFolder);
    log.Add("/t/a.kpt");
    EXPECT_EQ(log.Unwritten(), 1);
    EXPECT_FALSE(AppendInfoLog(files, logFolder, "/t/picked.kam"));
    EXPECT_EQ(ReadTestFile(temp / "other"), "someone's file");
}

} // namespace
