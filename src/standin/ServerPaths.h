// SPDX-License-Identifier: MIT
#pragma once
// Path helpers of the stand-in server and its admin tool.
#include <string>

namespace platform {
class FileSystem;
}

namespace cad {

// Absolute and lexically normal, links left as they are: the path as the user reached it.
std::string AbsolutePath(const std::string &path);

// With links resolved, so that one document reached two ways has one key in the store; for a
// file that is gone, the links of the folders that are still there.
std::string CanonicalPath(const std::string &path);

// The canonical path of the folder or file open as descriptor (an O_PATH one will do), which
// was reached as path; CanonicalPath(path) when the descriptor's cannot be had.
std::string CanonicalPathOf(int descriptor, const std::string &path);

// Makes folder and its missing parents; one made meanwhile by another process is no failure.
void CreateFolderTree(platform::FileSystem &files, const std::string &folder);

} // namespace cad
