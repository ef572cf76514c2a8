// SPDX-License-Identifier: MIT
#include "shell/FileFunctions.h"

#include "platform/posix/LocalFileSystem.h"

platform::FileSystem &FileSystemOf(App &app) {
    if (!app.FileSystem)
        app.FileSystem = std::make_shared<platform::LocalFileSystem>();
    return *app.FileSystem;
}

std::string ParentFolderOf(App &app, const std::string &path) {
    return FileSystemOf(app).GetParentFolderName(path);
}

std::string FileNameOf(App &app, const std::string &path) {
    return FileSystemOf(app).GetFileName(path);
}
