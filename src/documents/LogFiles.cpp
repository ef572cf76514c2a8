#include "documents/LogFiles.h"

#include "shell/FileFunctions.h"

namespace {

bool AppendLine(App &app, const std::string &logName, const std::string &line) {
    try {
        platform::FileSystem &files = FileSystemOf(app);
        files.AppendFile(files.BuildPath(app.LogFolder, logName), line + "\r\n");
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool AppendErrorLog(App &app, const std::string &fullPath) {
    return AppendLine(app, "Pennaroc.err", "File has created Error: " + fullPath);
}

bool AppendInfoLog(App &app, const std::string &path) {
    return AppendLine(app, "Info.log",
                      "File: " + path + " is possibly a place holder (proxy) part or missing.");
}
