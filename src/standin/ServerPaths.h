// SPDX-License-Identifier: MIT
#pragma once
// Path helpers of the stand-in server and its admin tool. Paths are UTF-8 texts in the
// platform's own form; the forms that depend on the platform are in posix/ServerPaths.cpp and
// win32/ServerPaths.cpp.
#include <filesystem>
#include <string>

namespace platform {
class FileSystem;
}

namespace cad {

// The separator of the paths AbsolutePath and CanonicalPath give: "/", or "\" on Windows.
char PathSeparator();

// Absolute and lexically normal, links left as they are: the path as the user reached it.
std::string AbsolutePath(const std::string &path);

// With links resolved, so that one document reached two ways has one key in the store; for a
// file that is gone, the links of the folders that are still there.
std::string CanonicalPath(const std::string &path);

// Whether anything is at path: a file, a folder, or a link, wherever it leads.
bool PathExists(const std::string &path);

// path (either separator) resolved against folder when it is relative, lexically normal and
// without a trailing separator (a root keeps its own).
std::string ResolvePath(const std::string &folder, const std::string &path);

// The standard library's path of a UTF-8 path and back, whatever the platform's narrow code
// page is.
std::filesystem::path FilesystemPath(const std::string &path);
std::string Utf8Path(const std::filesystem::path &path);

// Makes folder and its missing parents; one made meanwhile by another process is no failure.
void CreateFolderTree(platform::FileSystem &files, const std::string &folder);

} // namespace cad
