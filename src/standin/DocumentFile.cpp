// SPDX-License-Identifier: MIT
#include "standin/DocumentFile.h"

#include <algorithm>
#include <charconv>

#include "cad/ServerErrors.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "standin/ServerPaths.h"

namespace cad {

namespace {
// Reads a document's text once into memory and answers questions about it from there. Read checks
// the first line, then sorts the Key=Value lines into references, failing operations and a map of
// other values. The map holds plain text that the getters interpret when asked, so a malformed
// number or flag does not stop Read but throws from the getter that needs it.
const char *const FirstLine = "CorvaneDocument 1";

void StripCarriageReturn(std::string &line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}
} // namespace

ReleaseRecord ReleaseOf(std::int32_t major) {
    ReleaseRecord release;
    release.MajorNumber = major;
    release.ReleaseText = major == 12 ? "R2008" : "R" + std::to_string(major);
    return release;
}

DocumentFile DocumentFile::Read(platform::FileSystem &files, const std::string &path) {
    const std::string bytes = files.ReadFile(path);

    DocumentFile document;
    document.path_ = path;
    std::size_t start = 0;
    bool first = true;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // A last line without a newline still counts; start then passes the end and the loop
        // stops.
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        StripCarriageReturn(line);
        if (first) {
            // Leaves first set, so the check after the loop raises. An empty file, which never
            // enters the loop, ends the same way.
            if (line != FirstLine)
                break;
            first = false;
            continue;
        }
        // Splits at the first "=" only: "Reference=a=b" gives the value "a=b". Lines without one
        // are skipped.
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        // Reference and Fail lines add up; for any other key, known or not, a later line replaces
        // an earlier one.
        if (key == "Reference")
            document.references_.push_back(value);
        else if (key == "Fail")
            document.failing_.push_back(value);
        else
            document.values_[key] = value;
    }
    if (first)
        platform::Raise(platform::ErrFileNotFound, "not a document: " + path);
    return document;
}

void DocumentFile::CheckReadable(const std::string &operation) const {
    if (std::find(failing_.begin(), failing_.end(), operation) != failing_.end())
        throw platform::Failure(ErrDocumentRead,
                                "Reading " + operation + " of the document fails: " + path_);
}

std::int32_t DocumentFile::Integer(const std::string &key, std::int32_t fallback) const {
    auto found = values_.find(key);
    if (found == values_.end())
        return fallback;
    const std::string &text = found->second;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits: "12a" stops at the "a", "3000000000" is out of
    // range and an empty value has no digits, so all three throw rather than give the fallback.
    if (error != std::errc() || end != text.data() + text.size())
        throw platform::Failure(ErrDocumentRead,
                                "Bad value of " + key + " (\"" + text + "\") in " + path_);
    return value;
}

std::string DocumentFile::BrowserLabel() const {
    auto found = values_.find("BrowserLabel");
    // A BrowserLabel line with nothing after the "=" gives an empty label, not the file name.
    return found != values_.end() ? found->second : Utf8Path(FilesystemPath(path_).stem());
}

std::int32_t DocumentFile::CreatedMajor() const {
    return Integer("CreatedMajor", 12);
}

std::int32_t DocumentFile::SavedMajor() const {
    return Integer("SavedMajor", 12);
}

std::int32_t DocumentFile::Health() const {
    return Integer("Health", 11778);
}

std::int32_t DocumentFile::Version() const {
    return Integer("Version", 1);
}

bool DocumentFile::Modified() const {
    auto found = values_.find("Modified");
    if (found == values_.end() || found->second == "False")
        return false;
    if (found->second == "True")
        return true;
    throw platform::Failure(ErrDocumentRead,
                            "Bad value of Modified (\"" + found->second + "\") in " + path_);
}

} // namespace cad
