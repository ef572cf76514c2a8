// SPDX-License-Identifier: MIT
#pragma once
// The Linux stand-in of the file-system object, over POSIX calls.
//
// Access rules, the same for root (root passes POSIX permission checks, so the mode bits are
// looked at here before acting):
//  - a file without any write bit (u, g, o) is read-only: WriteFile, AppendFile, ReplaceWith
//    onto it, CopyFile overwriting it and DeleteFile fail with 70;
//  - a file without any read bit cannot be read (ReadFile, the source of CopyFile): 70;
//  - a folder without any write bit refuses creating, renaming, replacing and deleting files
//    in it (the temporary of an atomic replace included): 70.
// A missing file is 53, a missing folder 76. Texts are the standard text, ": " and the path.
//
// ReadFile and the source of CopyFile open regular files only: the open never blocks and the
// descriptor's type is checked, so a FIFO, a device or a folder fails with 75 without being
// read; ReadFile refuses a file over 64 MB (75). A path holding a NUL is refused (75), never
// cut.
//
// Writes go through a temporary ".<name>.XXXXXX.tmp" beside the file, locked by its writer
// until it is in place; a write removes the temporaries of its file's earlier writes that no
// writer holds any more (left by a killed write). A copy has the original's permission bits,
// with the owner's write bit added; a copy without overwrite creates its file only where no
// file of that name is, also one made meanwhile (58).
//
// Path splitting (GetParentFolderName, GetFileName, GetDriveName) accepts "/" and "\" as
// separators, since a path read from a project file may use either; the operations on files
// use the path as it is given.
#include "platform/FileSystem.h"

namespace platform {

class LocalFileSystem : public FileSystem {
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
    // "" and "/" are the one drive here; anything else fails with 68.
    void ChangeDrive(const std::string &drive) override;
};

} // namespace platform
