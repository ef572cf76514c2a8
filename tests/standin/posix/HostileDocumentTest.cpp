// SPDX-License-Identifier: MIT
// Documents and references that are FIFOs, devices, folders or huge files, made as Linux makes
// them.
#include <gtest/gtest.h>

#include <filesystem>

#include "standin/ServerFixture.h"
#include "support/HostileFiles.h"

using namespace std::string_literals;

namespace {

using DocumentTest = ServerFixture;

// Neither a document nor a reference that names something other than a regular file of sane
// size is read: it fails at once, naming the file, and a reference to it is an empty member.
TEST_F(DocumentTest, HostileFilesAreRefusedNamingTheFile) {
    MakeFifo(Data("fifo.kpt"));
    MakeLink("/dev/zero", Data("zero.kpt"));
    std::filesystem::create_directories(Data("folder.kpt"));
    MakeSparseFile(Data("huge.kpt"), std::uint64_t(65) << 20);
    for (const char *name : {"fifo.kpt", "zero.kpt", "folder.kpt", "huge.kpt"}) {
        SCOPED_TRACE(name);
        const std::string outcome = OutcomeWithin([&] {
            server->OpenDocument(Data(name));
            return "opened"s;
        });
        EXPECT_EQ(outcome.rfind("Failure 75: ", 0), 0u) << outcome;
        EXPECT_NE(outcome.find(Data(name)), std::string::npos) << outcome;
    }
}

TEST_F(DocumentTest, ReferencesToHostileFilesAreEmptyMembers) {
    TempFolder outside;
    WriteTestFile(outside / "Bolt.kpt", DocumentText("BrowserLabel=Outside\n"));
    MakeLink(outside / "Bolt.kpt", Data("asm/Linked.kpt"));
    Document("asm/Plate.kpt", "BrowserLabel=Plate\n");
    MakeFifo(Data("asm/Pipe.kpt"));
    const std::string assembly = Document("asm/Frame.kam", "Reference=Pipe.kpt\n"
                                                           "Reference=/dev/zero\n"
                                                           "Reference=Plate.kpt\0.kpt\n"s
                                                           "Reference=Linked.kpt\n");
    const std::string outcome = OutcomeWithin([&] {
        std::string labels;
        for (const auto &member : server->OpenDocument(assembly)->ReferencedDocuments())
            labels += (member ? member->BrowserLabel() : "empty") + ";";
        return labels;
    });
    EXPECT_EQ(outcome, "empty;empty;empty;Outside;");
}

} // namespace
