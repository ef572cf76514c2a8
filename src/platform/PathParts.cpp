// SPDX-License-Identifier: MIT
#include "platform/PathParts.h"

namespace platform {

namespace {

// Splits path texts by index alone, without touching the disk. SplitPath finds the last component
// as a half-open range, and the parent and component functions cut the text around it; no scan
// goes below the root length that the caller passes.
struct Split {
    std::size_t NameStart = 0;
    std::size_t NameEnd = 0;
};

// Where the last component starts and ends, trailing separators ignored.
Split SplitPath(const std::string &path, std::size_t rootLength) {
    std::size_t end = path.size();
    while (end > rootLength && IsPathSeparator(path[end - 1]))
        --end;
    std::size_t start = end;
    while (start > rootLength && !IsPathSeparator(path[start - 1]))
        --start;
    return {start, end};
}

} // namespace

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string ParentFolderOf(const std::string &path, std::size_t rootLength) {
    const Split split = SplitPath(path, rootLength);
    // An empty range means an empty path or a root alone; a start of 0 means a bare name such as
    // "a.txt".
    if (split.NameEnd == split.NameStart || split.NameStart == 0)
        return "";
    std::size_t end = split.NameStart;
    while (end > rootLength && IsPathSeparator(path[end - 1]))
        --end;
    // For "/a" with root length 1 the scan stops at 1, so the parent is "/" with its separator
    // kept.
    if (end <= rootLength)
        return path.substr(0, rootLength);
    return path.substr(0, end);
}

std::string LastComponentOf(const std::string &path, std::size_t rootLength) {
    const Split split = SplitPath(path, rootLength);
    return path.substr(split.NameStart, split.NameEnd - split.NameStart);
}

std::string JoinPath(const std::string &folder, const std::string &name, char separator) {
    if (folder.empty())
        return name;
    const bool folderEnds = IsPathSeparator(folder.back());
    const bool nameStarts = !name.empty() && IsPathSeparator(name.front());
    if (folderEnds && nameStarts)
        return folder + name.substr(1);
    if (folderEnds || nameStarts)
        return folder + name;
    return folder + separator + name;
}

} // namespace platform
