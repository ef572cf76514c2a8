// SPDX-License-Identifier: MIT
#pragma once
// The stand-in's document format: a first line "CorvaneDocument 1", then Key=Value lines
// (BrowserLabel, CreatedMajor, SavedMajor, Health, Version, Modified, any number of
// Reference=<path relative to the document> and Fail=<operation>).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cad/Server.h"

namespace platform {
class FileSystem;
}

namespace cad {

// "R6" ... "R11", "R2008" for 12, "R" followed by the number otherwise.
ReleaseRecord ReleaseOf(std::int32_t major);

class DocumentFile {
  public:
    // Failure 53 naming the path for a missing file or one that is not a document; the file
    // system's failure for one that is no regular file, too large or unreadable.
    static DocumentFile Read(platform::FileSystem &files, const std::string &path);

    const std::string &Path() const { return path_; }

    // Failure when a Fail= line names operation: that read of the document fails.
    void CheckReadable(const std::string &operation) const;

    // A missing key gives the default; a value of the wrong form is a Failure.
    std::string BrowserLabel() const;  // default: the file name without its extension
    std::int32_t CreatedMajor() const; // default 12
    std::int32_t SavedMajor() const;   // default 12
    std::int32_t Health() const;       // default 11778, up to date
    std::int32_t Version() const;      // default 1
    bool Modified() const;             // "True" or "False"; default False

    // As written, in file order.
    const std::vector<std::string> &References() const { return references_; }

  private:
    std::int32_t Integer(const std::string &key, std::int32_t fallback) const;

    std::string path_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> references_;
    std::vector<std::string> failing_;
};

} // namespace cad
