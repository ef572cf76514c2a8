// SPDX-License-Identifier: MIT
#pragma once
// The file-system object: path splitting, copies, deletes, existence, drive names, the
// current folder. Every file our code writes goes through this port, so its access rules
// (read-only files, unreadable files, folders without write rights: error 70) hold for all.
#include <memory>
#include <string>

namespace platform {

// A folder that only this user can enter, for a writer that opens its file by name (a
// library): nobody else can put a link where it writes. The folder goes, with what is left in
// it, when the object does.
class PrivateFolder {
  public:
    virtual ~PrivateFolder() = default;
    // The path of name inside the folder, for the writer and for ReplaceWith.
    virtual std::string PathOf(const std::string &name) const = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Folder part without a trailing separator ("" for a bare name or an empty path).
    virtual std::string GetParentFolderName(const std::string &path) = 0;
    // Last component ("" for an empty path).
    virtual std::string GetFileName(const std::string &path) = 0;
    // The drive part of a path: "/" for an absolute path here, "" otherwise.
    virtual std::string GetDriveName(const std::string &path) = 0;
    // folder + separator + name, without doubling a separator.
    virtual std::string BuildPath(const std::string &folder, const std::string &name) = 0;

    virtual bool FileExists(const std::string &path) = 0;
    virtual bool FolderExists(const std::string &path) = 0;

    // Whole file as bytes, from a regular file only. 53 missing, 70 unreadable, 75 for a
    // folder, FIFO or device, a file larger than 64 MB or a path holding a NUL.
    virtual std::string ReadFile(const std::string &path) = 0;
    // Replaces the file atomically (temporary beside it, then rename). A link is replaced,
    // never written through. 70 when the file is read-only or the folder refuses writing.
    virtual void WriteFile(const std::string &path, const std::string &bytes) = 0;
    // Opens for appending (creating it), writes, closes.
    virtual void AppendFile(const std::string &path, const std::string &bytes) = 0;
    // As AppendFile, and on disk when it returns; a write that fails midway is cut off again.
    virtual void AppendFileDurably(const std::string &path, const std::string &bytes) = 0;
    // 58 when the target exists and overwrite is false; 70 when it is read-only.
    virtual void CopyFile(const std::string &source, const std::string &target, bool overwrite) = 0;
    // 53 missing, 70 read-only file or protected folder.
    virtual void DeleteFile(const std::string &path) = 0;
    virtual void CreateFolder(const std::string &path) = 0;

    // A new private folder in the folder of target, for a writer that cannot write through
    // this port (a library that opens the path itself); put its file in place with
    // ReplaceWith. 70 when the folder of target refuses writing, 76 when it is missing.
    virtual std::unique_ptr<PrivateFolder> CreatePrivateFolderBeside(const std::string &target) = 0;
    // Moves a finished temporary file over target, under the same rules as WriteFile.
    virtual void ReplaceWith(const std::string &temporary, const std::string &target) = 0;

    virtual std::string CurrentFolder() = 0;
    virtual void ChangeFolder(const std::string &path) = 0; // 76 when missing
    virtual void ChangeDrive(const std::string &drive) = 0; // 68-like failure when unknown
};

} // namespace platform
