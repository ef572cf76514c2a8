// SPDX-License-Identifier: MIT
#pragma once
// Files that a careful user or an attacker may put where a document, project file or setting
// is expected, and a way to run code on them that reports a hang or a runaway read as an
// outcome instead of hanging or exhausting the test.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "support/EncodedText.h" // the fixtures' texts, for their users

// A FIFO without a writer: opening it for reading blocks, reading it never ends.
void MakeFifo(const std::string &path);
// A file of size bytes that takes no room on disk.
void MakeSparseFile(const std::string &path, std::uint64_t size);
void MakeLink(const std::string &target, const std::string &link);

// What run returned, or "Failure <number>: <text>" for a Failure it threw, "hung" when it did
// not finish within limit, "died" when it ended otherwise. It runs in a child process whose
// memory is capped (outside the sanitizer build), so an unbounded read ends in a failure; a
// child that hangs is killed with everything it started.
std::string OutcomeWithin(const std::function<std::string()> &run,
                          std::chrono::milliseconds limit = std::chrono::seconds(5));
