// SPDX-License-Identifier: MIT
#include "documents/LogFiles.h"

namespace {

bool AppendLine(platform::FileSystem &files, const std::string &path, const std::string &line) {
    try {
        files.AppendFile(path, line + "\r\n");
        return true;
    } catch (...) {
        return false;
    }
}

// The whole lines of a log, without their ends; none when it cannot be read. A last line
// without its end (a write cut by a kill) is not one, and cut says so.
std::unordered_set<std::string> LinesOf(platform::FileSystem &files, const std::string &path,
                                        bool &cut) {
    std::unordered_set<std::string> lines;
    std::string text;
    try {
        text = files.ReadFile(path);
    } catch (...) {
        return lines;
    }
    cut = !text.empty() && text.back() != '\n';
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::size_t lineEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.insert(text.substr(start, lineEnd - start));
    }
    return lines;
}

} // namespace

std::string ErrorLogPath(platform::FileSystem &files, const std::string &logFolder) {
    return files.BuildPath(logFolder, "Pennaroc.err");
}

std::string InfoLogPath(platform::FileSystem &files, const std::string &logFolder) {
    return files.BuildPath(logFolder, "Info.log");
}

void ErrorLog::Add(const std::string &fullPath) {
    ++unread_;
    if (!read_) {
        lines_ = LinesOf(files_, path_, cut_);
        read_ = true;
    }
    const std::string line = "File has created Error: " + fullPath;
    if (lines_.contains(line))
        return;
    // A line cut by a kill is ended first, so the new one stands on its own.
    if (AppendLine(files_, path_, (cut_ ? "\r\n" : "") + line)) {
        lines_.insert(line);
        cut_ = false;
    } else {
        ++unwritten_;
    }
}

bool AppendInfoLog(platform::FileSystem &files, const std::string &logFolder,
                   const std::string &path) {
    return AppendLine(files, InfoLogPath(files, logFolder),
                      "File: " + path + " is possibly a place holder (proxy) part or missing.");
}
