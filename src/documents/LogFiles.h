// SPDX-License-Identifier: MIT
#pragma once
// The two append-only logs in the session's log folder: "Pennaroc.err" for documents the
// folder walk cannot read, "Info.log" for a picked document that cannot be opened. Each line
// is appended (the file made when missing, never through a link) and ends with CR LF. A log
// that cannot be written never stops the caller: the writers say whether the line got there.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/FileSystem.h"

std::string ErrorLogPath(platform::FileSystem &files, const std::string &logFolder);
std::string InfoLogPath(platform::FileSystem &files, const std::string &logFolder);

// "Pennaroc.err" for one search. A line the log holds already is not appended again, so
// searching a tree again adds only the documents that newly fail, and the log stays a list
// of documents to look at rather than a history of searches. The log is read once, at the
// first failure of the search.
class ErrorLog {
  public:
    ErrorLog(platform::FileSystem &files, const std::string &logFolder)
        : files_(files), path_(ErrorLogPath(files, logFolder)) {}

    // fullPath could not be opened or read.
    void Add(const std::string &fullPath);

    const std::string &Path() const { return path_; }

    // Documents of this search that could not be read, logged before or not.
    std::int32_t Unread() const { return unread_; }
    // Of those, the ones whose line could not be written.
    std::int32_t Unwritten() const { return unwritten_; }

  private:
    platform::FileSystem &files_;
    std::string path_;
    bool read_ = false;
    bool cut_ = false; // the log ends in a line without its end
    std::unordered_set<std::string> lines_;
    std::int32_t unread_ = 0;
    std::int32_t unwritten_ = 0;
};

// Appends the line for the picked document at path that cannot be opened to "Info.log".
bool AppendInfoLog(platform::FileSystem &files, const std::string &logFolder,
                   const std::string &path);
