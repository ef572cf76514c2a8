// SPDX-License-Identifier: MIT
// The append-only file's contract, the same cases for every implementation.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"
#include "platform/AppendOnlyFile.h"
#include "platform/Error.h"

using namespace std::chrono_literals;

namespace {

// Checks that an append adds whole batches of lines at the end of a file, and that reading hands
// back only the lines that end in a newline. LinesOf gathers what ForEachLine passes to its
// callback, and FailureOf turns a raised failure into its number so that refusals can be compared.
// The cases cover a line left unfinished, targets that cannot be written, and threads appending to
// one file at once.
std::vector<std::string> LinesOf(const std::string &path) {
    std::vector<std::string> lines;
    platform::ForEachLine(path, [&](const std::string &line) { lines.push_back(line); });
    return lines;
}

// 0 stands for no failure; an exception of another type passes through and fails the test.
int FailureOf(const std::function<void()> &act) {
    try {
        act();
        return 0;
    } catch (const platform::Failure &failure) {
        return failure.Number();
    }
}

TEST(AppendOnlyFileContract, AppendsWholeLinesAndReadsOnlyFinishedOnes) {
    ContractFolder t;
    const std::string log = t / "audit.log";
    EXPECT_TRUE(LinesOf(log).empty()); // a missing file has no lines
    platform::AppendDurably(log, "one\ntwo\n", 1s);
    platform::AppendDurably(log, "three\n", 1s);
    EXPECT_EQ(FileBytes(log), "one\ntwo\nthree\n");
    PutFile(log, FileBytes(log) + "cut by a ki"); // a killed writer's last piece
    EXPECT_EQ(LinesOf(log), (std::vector<std::string>{"one", "two", "three"}));
    // The append must first end the unfinished piece with a newline; otherwise the file would hold
    // one line "cut by a kifour".
    platform::AppendDurably(log, "four\n", 1s);
    EXPECT_EQ(LinesOf(log),
              (std::vector<std::string>{"one", "two", "three", "cut by a ki", "four"}));
}

TEST(AppendOnlyFileContract, RefusesWhatItMayNotWrite) {
    ContractFolder t;
    PutFile(t / "ro.log", "kept\n");
    SetReadOnly(t / "ro.log", true);
    PutFolder(t / "folder.log");
    EXPECT_EQ(FailureOf([&] { platform::AppendDurably(t / "ro.log", "x\n", 1s); }),
              platform::ErrPermissionDenied);
    EXPECT_EQ(FailureOf([&] { platform::AppendDurably(t / "folder.log", "x\n", 1s); }),
              platform::ErrPermissionDenied);
    EXPECT_EQ(FailureOf([&] { platform::AppendDurably(t / "nope/a.log", "x\n", 1s); }),
              platform::ErrPathNotFound);
    // A missing file reads as empty only when its folder exists; a missing folder is an error.
    EXPECT_EQ(FailureOf([&] { LinesOf(t / "nope/a.log"); }), platform::ErrPathNotFound);
    EXPECT_EQ(FailureOf([&] { LinesOf(t / "folder.log"); }), platform::ErrPermissionDenied);
    EXPECT_EQ(FileBytes(t / "ro.log"), "kept\n");
}

TEST(AppendOnlyFileContract, BatchesOfWritersAtOnceNeverMix) {
    ContractFolder t;
    const std::string log = t / "audit.log";
    constexpr int kWriters = 4, kBatches = 40;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int b = 0; b < kBatches; ++b) {
                const std::string id = std::to_string(w) + "-" + std::to_string(b);
                // Both lines go in one call, since the promise covers a batch: between two calls
                // another writer could step in.
                platform::AppendDurably(log, "begin " + id + "\nend " + id + "\n", 10s);
            }
        });
    for (auto &writer : writers)
        writer.join();
    const auto lines = LinesOf(log);
    // 2 lines * 4 writers * 40 batches = 320; the even count also keeps lines[i + 1] in range
    // below.
    ASSERT_EQ(lines.size(), std::size_t(2 * kWriters * kBatches));
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        // Stops the test on a wrong line, because substr(6) needs the "begin " it cuts off: after
        // "begin 2-7" must come "end 2-7".
        ASSERT_EQ(lines[i].rfind("begin ", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i + 1], "end " + lines[i].substr(6));
    }
}

} // namespace
