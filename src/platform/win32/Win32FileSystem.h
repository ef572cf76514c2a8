// SPDX-License-Identifier: MIT
#pragma once
// The file-system object over the Win32 file functions (wide names, UTF-8 paths).
//
// The same rules as the Linux one: a read-only file (the attribute) refuses writing,
// appending, replacing, overwriting by a copy and deleting (70); a folder the user may not
// write in refuses the files in it (70, as the platform answers); a missing file is 53, a
// missing folder 76; texts are the standard text, ": " and the path. ReadFile reads regular
// disk files only (75 for a folder, a device or a pipe, and over 64 MB); a path holding a NUL
// is refused (75), never cut.
//
// Writes and copies go through a temporary ".<name>.XXXXXX.tmp" beside the target, held open
// by its writer without letting others delete it, and renamed over the target through that
// handle (SetFileInformationByHandle, atomic): either the new content is in place or the old
// one is untouched. A write removes the temporaries of its file's earlier writes that nobody
// holds (left by a killed write). A write keeps the replaced file's attributes (hidden,
// archive, ...); a copy has its original's, never read-only. A copy without overwrite is
// placed only where no file is, also one made meanwhile (58). ReplaceWith moves a finished
// file with MoveFileExW.
//
// Path splitting accepts "/" and "\"; the drive is "C:" or "\\server\share"; BuildPath joins
// with "\".
#include "platform/FileSystem.h"

namespace platform {

class Win32FileSystem : public FileSystem {
  public:
    std::string GetParentFolderName(const std::string &path) override;
    std::string GetFileName(const std::string &path) override;
    std::string GetDriveName(const std::string &path) override;
    std::string BuildPath(const std::string &folder, const std::string &name) override;

    bool FileExists(const std::string &path) override;
    bool FolderExists(const std::string &path) override;

    std::string ReadFile(const std::string &path) override;
    void WriteFile(const std::string &path, const std::string &bytes) override;
    void AppendFile(const std::string &path, const std::string &bytes) override;
    void AppendFileDurably(const std::string &path, const std::string &bytes) override;
    void CopyFile(const std::string &source, const std::string &target, bool overwrite) override;
    void DeleteFile(const std::string &path) override;
    void CreateFolder(const std::string &path) override;

    std::unique_ptr<PrivateFolder> CreatePrivateFolderBeside(const std::string &target) override;
    void ReplaceWith(const std::string &temporary, const std::string &target) override;

    std::string CurrentFolder() override;
    void ChangeFolder(const std::string &path) override;
    // "" keeps the drive; "C:" (or "C:\") changes to it; an unknown drive fails with 68.
    void ChangeDrive(const std::string &drive) override;
};

} // namespace platform
