// SPDX-License-Identifier: MIT
#pragma once
// Module FileFunctions: the two path helpers over the file-system port.
#include <string>

#include "platform/FileSystem.h"

// The folder part of a full path, as the file-system object's GetParentFolderName gives it:
// for a file inside a folder, that folder's path without a trailing separator.
std::string ParentFolderOf(platform::FileSystem &files, const std::string &path);

// The last component of a full path (the file name), as GetFileName gives it; "" for "".
std::string FileNameOf(platform::FileSystem &files, const std::string &path);
