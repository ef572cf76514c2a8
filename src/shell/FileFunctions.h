// SPDX-License-Identifier: MIT
#pragma once
// Module FileFunctions: the two path helpers over the App's file-system object, which comes
// into being at their first use.
#include <string>

#include "shell/App.h"

// app.FileSystem, created (a LocalFileSystem) when it does not exist yet.
platform::FileSystem &FileSystemOf(App &app);

// The folder part of a full path, as the file-system object's GetParentFolderName gives it:
// for a file inside a folder, that folder's path without a trailing separator.
std::string ParentFolderOf(App &app, const std::string &path);

// The last component of a full path (the file name), as GetFileName gives it; "" for "".
std::string FileNameOf(App &app, const std::string &path);
