// SPDX-License-Identifier: MIT
#pragma once
// The two append-only logs in the App's log folder: "Pennaroc.err" for documents the folder
// walk cannot read, "Info.log" for a picked document that cannot be opened. Each line is
// appended (the file made when missing, never through a link) and ends with CR LF. A log that
// cannot be written never stops the caller: the writers say whether the line got there.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "shell/App.h"

std::string ErrorLogPath(App &app);
std::string InfoLogPath(App &app);

// "Pennaroc.err" for one search. A line the log holds already is not appended again, so
// searching a tree again adds only the documents that newly fail, and the log stays a list
// of documents to look at rather than a history of searches. The log is read once, at the
// first failure of the search.
class ErrorLog {
  public:
    explicit ErrorLog(App &app) : app_(app) {}

    // fullPath could not be opened or read.
    void Add(const std::string &fullPath);

    // Documents of this search that could not be read, logged before or not.
    std::int32_t Unread() const { return unread_; }
    // Of those, the ones whose line could not be written.
    std::int32_t Unwritten() const { return unwritten_; }

  private:
    App &app_;
    bool read_ = false;
    bool cut_ = false; // the log ends in a line without its end
    std::unordered_set<std::string> lines_;
    std::int32_t unread_ = 0;
    std::int32_t unwritten_ = 0;
};

bool AppendInfoLog(App &app, const std::string &path);
