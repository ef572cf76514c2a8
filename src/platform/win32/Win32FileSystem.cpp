// SPDX-License-Identifier: MIT
#include "platform/win32/Win32FileSystem.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/PathParts.h"
#include "platform/UniqueNames.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32PrivateFolder.h"

namespace platform {

namespace {

// Carries out the file operations on Win32. Whole-file writes and copies share one path:
// WriteBeside clears leftovers, fills a temporary in the target's folder, flushes it and renames
// it through its open handle, so the target shows either its old content or the new. Appends
// change the file in place instead, and the durable form cuts a failed write off again. Names are
// checked by their attributes first, so that a link, a folder or a read-only file gets a fitting
// error before anything is changed.
constexpr std::uint64_t kReadLimit = std::uint64_t(64) << 20;

// For a link these are the attributes of the link itself, not of what it leads to; the checks on
// FILE_ATTRIBUTE_REPARSE_POINT depend on that.
DWORD AttributesOf(const std::string &path) {
    return ::GetFileAttributesW(WidePath(path).c_str());
}

// INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would seem
// to carry any flag asked for.
bool Has(DWORD attributes, DWORD flag) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & flag) != 0;
}

// A folder, not a link to one.
bool IsRealFolder(DWORD attributes) {
    return Has(attributes, FILE_ATTRIBUTE_DIRECTORY) &&
           !Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT);
}

[[noreturn]] void RaiseNotRegular(const std::string &path) {
    throw Failure(ErrPathFileAccess,
                  StandardErrorText(ErrPathFileAccess) + ": not a regular file: " + path);
}

// The folder of target, which must exist (76) for a file to be made in it.
std::string ExistingFolderOf(const std::string &target) {
    const std::string folder = FolderOfPath(target);
    if (!Has(AttributesOf(folder), FILE_ATTRIBUTE_DIRECTORY))
        Raise(ErrPathNotFound, target);
    return folder;
}

// Opens path for reading when it is a regular disk file: a folder, a device or a pipe is
// never read (75).
Handle OpenRegularFile(const std::string &path) {
    const std::wstring wide = WidePath(path);
    Handle in(::CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.Valid()) {
        // A folder cannot be opened this way and fails with a bare access error, so its attributes
        // are asked to give the clearer message. The error is saved first because that query may
        // replace it.
        const DWORD error = ::GetLastError();
        if (IsRealFolder(::GetFileAttributesW(wide.c_str())))
            RaiseNotRegular(path);
        RaiseWin32Error(error, path);
    }
    BY_HANDLE_FILE_INFORMATION info;
    // These questions go to the opened handle, not the name, so they hold for the very file that
    // will be read.
    if (::GetFileType(in.Get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(in.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        RaiseNotRegular(path);
    return in;
}

// Writes all of data or raises an error naming path. WriteFile takes a 32-bit count, so 2.5 GiB
// goes out in at least three calls, and a partial write goes on where it stopped. A size of 0
// writes nothing.
void WriteAll(HANDLE out, const char *data, std::size_t size, const std::string &path) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(out, data, chunk, &written, nullptr))
            RaiseLastError(path);
        data += written;
        size -= written;
    }
}

// MakeTemporary ends its names with this and RemoveStaleTemporaries looks for it; if the two
// differed, leftovers would stay.
constexpr std::string_view kTemporarySuffix = ".tmp";

// A new empty file ".<name>.XXXXXX.tmp" beside target, held open by its writer without
// letting anyone delete it: that tells a live write's temporary from one a killed write left.
struct Temporary {
    std::string Path;
    Handle File;
};

Temporary MakeTemporary(const std::string &target) {
    const std::string folder = ExistingFolderOf(target);
    const std::string name = LastComponentOf(target, Win32RootLength(target));
    // CREATE_NEW refuses a name already taken, so a collision just draws new letters. Any other
    // error, such as a folder that may not be written to, would come back on each try and is
    // raised at once.
    for (;;) {
        std::string path = JoinPath(
            folder, UniqueNamePrefix(name) + UniqueLetters() + std::string(kTemporarySuffix), '\\');
        // DELETE access is what later lets this handle rename the file in Place or mark it for
        // deletion.
        Handle made(::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
        if (made.Valid())
            return {std::move(path), std::move(made)};
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            RaiseWin32Error(error, target);
    }
}

// Removes the temporaries of earlier writes of target whose writers are gone; a live
// writer's cannot be deleted while it holds it.
void RemoveStaleTemporaries(const std::string &target) {
    const std::string folder = FolderOfPath(target);
    const std::string prefix = UniqueNamePrefix(LastComponentOf(target, Win32RootLength(target)));
    WIN32_FIND_DATAW found;
    const HANDLE search =
        ::FindFirstFileW(WidePath(JoinPath(folder, prefix + "*", '\\')).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string entry = Narrow(found.cFileName);
        // The wildcard also finds names that merely begin alike, so each is held against the full
        // pattern before it is deleted. The result of the deletion is ignored, since a live
        // writer's file is expected to refuse.
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                        FILE_ATTRIBUTE_READONLY)) &&
            IsUniqueName(entry, prefix, kTemporarySuffix))
            ::DeleteFileW(WidePath(JoinPath(folder, entry, '\\')).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// Copies until a read returns nothing. Read failures name the source and write failures the
// target, so the caller learns which side failed.
void CopyAll(HANDLE from, HANDLE to, const std::string &source, const std::string &target) {
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(from, buffer, sizeof buffer, &got, nullptr))
            RaiseLastError(source);
        if (got == 0)
            return;
        WriteAll(to, buffer, got, target);
    }
}

// Fails with 70 when target is a read-only file or a folder; a link is replaced itself.
// Whether a file stands there.
bool CheckReplaceable(const std::string &target) {
    const DWORD attributes = AttributesOf(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file is fine here. A missing folder gives a different error and is
        // raised, before any temporary is made.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            RaiseWin32Error(error, target);
        return false;
    }
    if (Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY) || Has(attributes, FILE_ATTRIBUTE_READONLY))
        Raise(ErrPermissionDenied, target);
    return true;
}

// Says whether Place may rename over an existing file. With CreateNew, a target that appears after
// CopyFile has looked still makes the rename fail instead of being overwritten.
enum class Placing { Replace, CreateNew };

// Renames the open temporary to target, atomically: over the file that stands there, or only
// where none is (58).
void Place(HANDLE temporary, const std::string &target, Placing placing) {
    // No RootDirectory is given below, so the name has to stand on its own as a full path.
    const std::wstring to = FullPathOf(target);
    // FILE_RENAME_INFO ends in a one-character array and the name runs on past the struct, so the
    // buffer grows by the name's bytes: 20 characters add 40. The vector is zeroed, which leaves a
    // terminator after the name.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    rename->ReplaceIfExists = placing == Placing::Replace;
    rename->RootDirectory = nullptr;
    // Counted in bytes and without the terminator, so 20 characters give 40.
    rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), rename->FileName);
    if (!::SetFileInformationByHandle(temporary, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())))
        RaiseLastError(target);
}

// Makes a temporary beside target, lets fill write it, gives it attributes and places it
// while still holding it; the temporary goes on any failure.
void WriteBeside(const std::string &target, const std::function<void(HANDLE)> &fill,
                 DWORD attributes, Placing placing) {
    RemoveStaleTemporaries(target);
    // Made outside the try block: if this fails there is no temporary to remove.
    Temporary temporary = MakeTemporary(target);
    try {
        fill(temporary.File.Get());
        // Flushed before the rename, so that the target's name does not pass to content that is
        // still only in the cache.
        if (!::FlushFileBuffers(temporary.File.Get()))
            RaiseLastError(target);
        FILE_BASIC_INFO basic{}; // zero times stay as they are
        basic.FileAttributes = attributes & ~FILE_ATTRIBUTE_READONLY;
        // Zero in this field means "leave unchanged", so an empty set has to be written as
        // FILE_ATTRIBUTE_NORMAL.
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(temporary.File.Get(), FileBasicInfo, &basic, sizeof basic);
        Place(temporary.File.Get(), target, placing);
    } catch (...) {
        // Deletion goes through the handle because the temporary's sharing mode bars deleting it
        // by name. The file disappears when the handle closes as the exception leaves this
        // function.
        FILE_DISPOSITION_INFO gone{TRUE};
        ::SetFileInformationByHandle(temporary.File.Get(), FileDispositionInfo, &gone, sizeof gone);
        throw;
    }
}

// The attributes a new file takes from the file at path (the one it replaces, the original of
// a copy): none of a missing file or a link, never read-only.
DWORD CarriedAttributes(const std::string &path) {
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return FILE_ATTRIBUTE_NORMAL;
    // Keeps just these four flags: archive, hidden and read-only (0x23) become archive and hidden
    // (0x22). A file that is only read-only gives 0, which WriteBeside turns into
    // FILE_ATTRIBUTE_NORMAL.
    return attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}

} // namespace

std::string Win32FileSystem::GetParentFolderName(const std::string &path) {
    return ParentFolderOf(path, Win32RootLength(path));
}

std::string Win32FileSystem::GetFileName(const std::string &path) {
    return LastComponentOf(path, Win32RootLength(path));
}

// Cuts the drive out of the measured root: "C:\x" gives "C:", and a share's root loses any
// separators at its end. A path with neither kind of root gives an empty string.
std::string Win32FileSystem::GetDriveName(const std::string &path) {
    const std::size_t root = Win32RootLength(path);
    if (root >= 2 && path[1] == ':')
        return path.substr(0, 2);
    if (root > 2) { // \\server\share
        std::string share = path.substr(0, root);
        while (IsPathSeparator(share.back()))
            share.pop_back();
        return share;
    }
    return "";
}

std::string Win32FileSystem::BuildPath(const std::string &folder, const std::string &name) {
    if (folder.size() == 2 && folder[1] == ':') // "C:" + "x" is "C:x", relative to the drive
        return folder + name;
    return JoinPath(folder, name, '\\');
}

bool Win32FileSystem::FileExists(const std::string &path) {
    // Win32 reads a name up to its first NUL, so "a\0b" would be answered for "a".
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    const DWORD attributes = AttributesOf(path);
    // Whatever is not a folder counts, even a link to a file that is gone, since the link's own
    // attributes are read. A link to a folder carries the directory flag and does not count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::FolderExists(const std::string &path) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    return Has(AttributesOf(path), FILE_ATTRIBUTE_DIRECTORY);
}

std::string Win32FileSystem::ReadFile(const std::string &path) {
    Handle in = OpenRegularFile(path);
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(in.Get(), &size))
        RaiseLastError(path);
    const auto tooLarge = [&] {
        throw Failure(ErrPathFileAccess,
                      StandardErrorText(ErrPathFileAccess) + ": larger than 64 MB: " + path);
    };
    // The limit is 67,108,864 bytes, and a file of exactly that size still passes. Testing the
    // size here refuses a large file before any memory is reserved for it.
    if (static_cast<std::uint64_t>(size.QuadPart) > kReadLimit)
        tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[64 * 1024];
    // Reads until nothing comes back instead of counting up to the size measured above, which may
    // no longer hold if the file grows or shrinks meanwhile.
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in.Get(), buffer, sizeof buffer, &got, nullptr))
            RaiseLastError(path);
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        if (bytes.size() > kReadLimit) // it grew while being read
            tooLarge();
    }
}

void Win32FileSystem::WriteFile(const std::string &path, const std::string &bytes) {
    // Checked first, so that a refused target fails with its own error and no temporary is made
    // for it.
    CheckReplaceable(path);
    WriteBeside(
        path, [&](HANDLE out) { WriteAll(out, bytes.data(), bytes.size(), path); },
        CarriedAttributes(path), Placing::Replace);
}

namespace {

// Writes at the end of the file, making it when missing. The handle shares reading only, so while
// it is open no other handle can be opened for writing. The durable form also flushes, and cuts
// the file back to its old end on failure; the plain form leaves what a failed write got through.
void Append(const std::string &path, const std::string &bytes, bool durable) {
    // Only a file of its own is appended to: never through a link, never a device.
    const DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY))
            Raise(ErrPermissionDenied, path);
    } else {
        // Called for its check alone: a missing folder raises 76 before the open is tried.
        ExistingFolderOf(path);
    }
    // The durable form may cut the file back, which needs write access beside append.
    Handle out(::CreateFileW(WidePath(path).c_str(),
                             durable ? FILE_APPEND_DATA | FILE_WRITE_DATA : FILE_APPEND_DATA,
                             FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!out.Valid())
        RaiseLastError(path);
    if (::GetFileType(out.Get()) != FILE_TYPE_DISK)
        Raise(ErrPermissionDenied, path);
    if (!durable) {
        WriteAll(out.Get(), bytes.data(), bytes.size(), path);
        return;
    }
    // With FILE_APPEND_DATA alone Windows puts each write at the end by itself. With
    // FILE_WRITE_DATA added, writes go to the handle's position, which starts at 0, so it is moved
    // to the end here. The same value is where a failed write is cut off.
    LARGE_INTEGER end{};
    if (!::GetFileSizeEx(out.Get(), &end) ||
        !::SetFilePointerEx(out.Get(), end, nullptr, FILE_BEGIN))
        RaiseLastError(path);
    try {
        WriteAll(out.Get(), bytes.data(), bytes.size(), path);
        if (!::FlushFileBuffers(out.Get()))
            RaiseLastError(path);
    } catch (...) {
        // What a failed write left would be taken for the start of the next append.
        if (::SetFilePointerEx(out.Get(), end, nullptr, FILE_BEGIN))
            static_cast<void>(::SetEndOfFile(out.Get()));
        throw;
    }
}

} // namespace

void Win32FileSystem::AppendFile(const std::string &path, const std::string &bytes) {
    Append(path, bytes, false);
}

void Win32FileSystem::AppendFileDurably(const std::string &path, const std::string &bytes) {
    Append(path, bytes, true);
}

void Win32FileSystem::CopyFile(const std::string &source, const std::string &target,
                               bool overwrite) {
    Handle in = OpenRegularFile(source); // its failures name the source
    const DWORD existing = AttributesOf(target);
    if (existing != INVALID_FILE_ATTRIBUTES) {
        // Tested before overwrite, so a folder in the way gives "permission denied" in both modes,
        // not "file already exists". A link to a folder passes this test and, with overwrite, is
        // replaced itself.
        if (IsRealFolder(existing))
            Raise(ErrPermissionDenied, target);
        if (!overwrite)
            Raise(ErrFileAlreadyExists, target);
        CheckReplaceable(target);
    }
    // The copy is made through the temporary's own handle, so that it is held like any
    // write's; it keeps its original's attributes except read-only, so it can be edited.
    WriteBeside(
        target, [&](HANDLE out) { CopyAll(in.Get(), out, source, target); },
        CarriedAttributes(source), overwrite ? Placing::Replace : Placing::CreateNew);
}

void Win32FileSystem::DeleteFile(const std::string &path) {
    const std::wstring wide = WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        RaiseLastError(path);
    // To this call a folder is not a file, so it is reported as not found rather than as refused.
    if (IsRealFolder(attributes))
        Raise(ErrFileNotFound, path);
    const bool link = Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT);
    if (!link && Has(attributes, FILE_ATTRIBUTE_READONLY))
        Raise(ErrPermissionDenied, path);
    // DeleteFileW refuses a link that carries the directory flag, so such a link goes through
    // RemoveDirectoryW, which takes away the link and leaves the folder behind it untouched.
    const bool removed = link && Has(attributes, FILE_ATTRIBUTE_DIRECTORY)
                             ? ::RemoveDirectoryW(wide.c_str())
                             : ::DeleteFileW(wide.c_str());
    if (!removed)
        RaiseLastError(path);
}

void Win32FileSystem::CreateFolder(const std::string &path) {
    // Anything of that name is in the way, be it a file, a folder or a link, and it is reported
    // before a missing parent would be.
    if (!path.empty() && AttributesOf(path) != INVALID_FILE_ATTRIBUTES)
        Raise(ErrFileAlreadyExists, path);
    ExistingFolderOf(path);
    if (!::CreateDirectoryW(WidePath(path).c_str(), nullptr))
        RaiseLastError(path);
}

// The folder of target must exist, or 76 is raised; target itself need not, as nothing here asks
// for it.
std::unique_ptr<PrivateFolder>
Win32FileSystem::CreatePrivateFolderBeside(const std::string &target) {
    return Win32PrivateFolder::Create(ExistingFolderOf(target),
                                      LastComponentOf(target, Win32RootLength(target)));
}

void Win32FileSystem::ReplaceWith(const std::string &temporary, const std::string &target) {
    // The temporary must be a plain file that exists, and failures up to here name it; those of
    // the checks and the move below name target.
    const DWORD attributes = AttributesOf(temporary);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        RaiseLastError(temporary);
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        Raise(ErrPermissionDenied, temporary);
    CheckReplaceable(target);
    ExistingFolderOf(target);
    // On one volume this is a rename. Across volumes MOVEFILE_COPY_ALLOWED turns it into a copy
    // and a deletion, which is not atomic. MOVEFILE_WRITE_THROUGH holds the return back until the
    // move has reached the disk.
    if (!::MoveFileExW(WidePath(temporary).c_str(), WidePath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        RaiseLastError(target);
}

std::string Win32FileSystem::CurrentFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            Raise(ErrPathNotFound);
        // On success the length leaves out the terminator; when the buffer is too small it is the
        // size needed with the terminator. A folder of 300 characters first returns 301, the
        // buffer grows to 301, and the next call returns 300, which fits. The loop repeats because
        // another thread may change the folder between the calls.
        if (length < buffer.size())
            return Narrow(std::wstring_view(buffer.data(), length));
        buffer.resize(length);
    }
}

void Win32FileSystem::ChangeFolder(const std::string &path) {
    if (path.empty())
        Raise(ErrPathNotFound, path);
    if (!::SetCurrentDirectoryW(WidePath(path).c_str())) {
        const DWORD error = ::GetLastError();
        // Only a refusal is told apart; any other reason, such as a path that names a file, is
        // reported as a path not found.
        Raise(error == ERROR_ACCESS_DENIED ? ErrPermissionDenied : ErrPathNotFound, path);
    }
}

void Win32FileSystem::ChangeDrive(const std::string &drive) {
    if (drive.empty())
        return;
    // The root must be the whole text, so "C:" qualifies while "C:\x", which has more after its
    // root, does not.
    const bool letter =
        Win32RootLength(drive) == drive.size() && drive.size() >= 2 && drive[1] == ':';
    if (!letter)
        Raise(ErrDeviceUnavailable, drive);
    // GetDriveTypeW wants the root with its backslash, "C:\".
    const std::wstring root = Wide(drive.substr(0, 2) + "\\");
    const UINT type = ::GetDriveTypeW(root.c_str());
    // The change itself uses "C:" without the backslash, which leads to the folder last current on
    // that drive; "C:\" would go to its root.
    if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN ||
        !::SetCurrentDirectoryW(Wide(drive.substr(0, 2)).c_str()))
        Raise(ErrDeviceUnavailable, drive);
}

} // namespace platform
