// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DocumentsFixture.h"
#include "support/HostileFiles.h"

namespace {

using HostileTree = DocumentsFixture;

// A FIFO, a device and a huge file among the documents neither hang nor exhaust the walk: each
// costs one error line naming it and the walk lists the rest.
TEST_F(HostileTree, TheWalkLogsWhatIsNoDocumentFileAndGoesOn) {
    Document("a/Good.kpt");
    Document("b/Other.kam");
    MakeFifo(tree + "/a/Pipe.kpt");
    MakeLink("/dev/zero", tree + "/b/Zero.kdw");
    MakeSparseFile(tree + "/Huge.kpn", std::uint64_t(1) << 30);
    const std::string outcome = OutcomeWithin([&] {
        Walk(tree);
        std::vector<std::string> recorded = Recorded();
        std::sort(recorded.begin(), recorded.end());
        std::string text;
        for (const std::string &path : recorded)
            text += path + ";";
        return text + "\n" + ErrorLog();
    });
    const std::string recorded = outcome.substr(0, outcome.find('\n'));
    EXPECT_EQ(recorded, "a/Good.kpt;b/Other.kam;") << outcome;
    for (const std::string name : {"/a/Pipe.kpt", "/b/Zero.kdw", "/Huge.kpn"})
        EXPECT_NE(outcome.find("File has created Error: " + tree + name + "\r\n"),
                  std::string::npos)
            << outcome;
}

} // namespace
