// SPDX-License-Identifier: MIT
// The append-only file on Windows.
#include "platform/AppendOnlyFile.h"
#include "platform/Error.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

// Appends batches to a file shared by several writers and reads its lines back. An append opens or
// makes the file, takes the lock, measures the end and only then writes, so the measured end stays
// good for the write and for cutting a failed one off. The reader takes no lock itself and hands
// over only lines closed by a newline, holding back an unfinished tail.
void RaiseAppendError(const std::string &path) {
    const DWORD error = ::GetLastError();
    // The open makes a missing file, so "file not found" would mislead here and is reported as a
    // missing path.
    RaiseWin32Error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error, path);
}

// The open file, made when missing: never through a link, never a folder or a device, never
// a read-only file.
Handle OpenForAppend(const std::string &path) {
    const std::wstring wide = WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)))
        Raise(ErrPermissionDenied, path);
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr));
    if (!file.Valid())
        RaiseAppendError(path);
    // A device name such as NUL can be opened like a file; the type of the handle tells it apart.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        Raise(ErrPermissionDenied, path);
    return file;
}

// Tells whether the last line lacks its newline. A read that fails counts as terminated, so
// nothing is added then.
bool EndsUnterminated(HANDLE file, std::uint64_t size) {
    if (size == 0)
        return false;
    OVERLAPPED at{};
    // The 64-bit offset goes in two halves: a size of 0x100000001 gives Offset 0 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(size - 1);
    at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
    char last = '\n';
    DWORD got = 0;
    return ::ReadFile(file, &last, 1, &got, &at) && got == 1 && last != '\n';
}

} // namespace

void AppendDurably(const std::string &path, const std::string &bytes,
                   std::chrono::milliseconds lockTimeout) {
    Handle file = OpenForAppend(path);
    if (!LockWithin(file.Get(),
                    lockTimeout < std::chrono::milliseconds(0) ? std::chrono::milliseconds(0)
                                                               : lockTimeout,
                    path))
        throw Failure(ErrPermissionDenied, "Locked by another writer for too long: " + path);
    // Under the lock, the size is the end every other writer has left.
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.Get(), &size))
        RaiseLastError(path);
    const auto end = static_cast<std::uint64_t>(size.QuadPart);
    // An open last line is closed first: "a" in the file and a batch "b\n" give "a\nb\n", not
    // "ab\n". The added newline lies past the measured end, so cutting off removes it too.
    const std::string batch = EndsUnterminated(file.Get(), end) ? "\n" + bytes : bytes;
    // Half a batch would join the next one's first line: a failed write is cut off again.
    const auto cutOff = [&] {
        // Taken before the two cleanup calls, which may overwrite it.
        const DWORD error = ::GetLastError();
        ::SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN);
        ::SetEndOfFile(file.Get());
        RaiseWin32Error(error, path);
    };
    // A new handle stands at 0, where the batch would overwrite the start of the file.
    if (!::SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN))
        RaiseLastError(path);
    for (std::size_t done = 0; done < batch.size();) {
        const std::size_t left = batch.size() - done;
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so each call gets at most 1 GiB, and a partial write
        // goes on from done. A success that wrote nothing also ends here, or the loop would not.
        if (!::WriteFile(file.Get(), batch.data() + done,
                         static_cast<DWORD>(left > (1u << 30) ? (1u << 30) : left), &written,
                         nullptr) ||
            written == 0)
            cutOff();
        done += written;
    }
    if (!::FlushFileBuffers(file.Get()))
        RaiseLastError(path);
}

// Lines arrive without their "\n", though a "\r" before it stays. A missing file in an existing
// folder has no lines and is no failure.
void ForEachLine(const std::string &path, const std::function<void(const std::string &)> &line) {
    const std::wstring wide = WidePath(path);
    Handle file(::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) {
        const DWORD error = ::GetLastError();
        // The error is saved first, since this query may replace it.
        const DWORD folder = ::GetFileAttributesW(WidePath(FolderOfPath(path)).c_str());
        if (error == ERROR_FILE_NOT_FOUND && folder != INVALID_FILE_ATTRIBUTES &&
            (folder & FILE_ATTRIBUTE_DIRECTORY))
            return;
        RaiseWin32Error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error, path);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        Raise(ErrPermissionDenied, path);
    std::string pending;
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
            RaiseWin32Error(::GetLastError(), path);
        if (got == 0)
            return;
        pending.append(buffer, got);
        std::size_t start = 0;
        // With "ab\ncd" pending, "ab" is handed over and "cd" waits for the next read to complete
        // it.
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1)
            line(pending.substr(start, end - start));
        pending.erase(0, start);
    }
}

} // namespace platform
