// SPDX-License-Identifier: MIT
#include "documents/LogFiles.h"

#include "shell/FileFunctions.h"

namespace {

bool AppendLine(App &app, const std::string &path, const std::string &line) {
    try {
        app.FileSystem->AppendFile(path, line + "\r\n");
        return true;
    } catch (...) {
        return false;
    }
}

// The whole lines of a log, without their ends; none when it cannot be read. A last line
// without its end (a write cut by a kill) is not one, and cut says so.
std::unordered_set<std::string> LinesOf(App &app, const std::string &path, bool &cut) {
    std::unordered_set<std::string> lines;
    std::string text;
    try {
        text = app.FileSystem->ReadFile(path);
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

std::string ErrorLogPath(App &app) {
    return app.FileSystem->BuildPath(app.LogFolder, "Pennaroc.err");
}

std::string InfoLogPath(App &app) {
    return app.FileSystem->BuildPath(app.LogFolder, "Info.log");
}

void ErrorLog::Add(const std::string &fullPath) {
    ++unread_;
    const std::string path = ErrorLogPath(app_);
    if (!read_) {
        lines_ = LinesOf(app_, path, cut_);
        read_ = true;
    }
    const std::string line = "File has created Error: " + fullPath;
    if (lines_.contains(line))
        return;
    // A line cut by a kill is ended first, so the new one stands on its own.
    if (AppendLine(app_, path, (cut_ ? "\r\n" : "") + line)) {
        lines_.insert(line);
        cut_ = false;
    } else {
        ++unwritten_;
    }
}

bool AppendInfoLog(App &app, const std::string &path) {
    return AppendLine(app, InfoLogPath(app),
                      "File: " + path + " is possibly a place holder (proxy) part or missing.");
}
