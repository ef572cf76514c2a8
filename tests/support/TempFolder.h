// SPDX-License-Identifier: MIT
#pragma once
// A fresh temporary folder that only this user can enter, removed with everything in it
// (read-only files and folders included) when the object goes; and small file helpers for
// fixtures. Paths are UTF-8 in the platform's own form: on Windows with "\", as the
// file-system port builds them, so that a test can compare the paths the code gives.
#include <memory>
#include <string>

namespace platform {
class PrivateFolder;
}

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return path_; }
    // Path() + the separator + relative, whose "/" become the platform's separator.
    std::string operator/(const std::string &relative) const;

  private:
    std::unique_ptr<platform::PrivateFolder> private_; // the folder itself on Windows
    std::string path_;
};

// A new folder in the platform's temporary folder that only this user can enter: its path, and
// on Windows the port's private folder that holds it.
std::string MakePrivateTempFolder(std::unique_ptr<platform::PrivateFolder> &holder);
// Whether only this user can enter the folder at path: mode 0700, or an access list that lets
// in nobody else (the system aside).
bool OnlyThisUserCanEnter(const std::string &path);
// The platform's form of a path written with "/".
std::string NativePath(std::string path);

// Writes bytes to path, creating parent folders (test set-up only, not the code under test).
void WriteTestFile(const std::string &path, const std::string &bytes);
std::string ReadTestFile(const std::string &path);
// Removes path with everything below it, write rights given back first: a read-only file
// cannot be deleted on Windows, nor anything in a folder without them on Linux.
void RemoveTestTree(const std::string &path);
// Takes the write rights off a file as the platform does: mode 0444, or the read-only
// attribute.
void MakeReadOnly(const std::string &path);
