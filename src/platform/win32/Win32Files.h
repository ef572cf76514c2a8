// SPDX-License-Identifier: MIT
#pragma once
// What the Win32 ports share about files: wide paths, the failures of the file functions as
// the program's error numbers, handles that close themselves, and the folder of a path.
#include <chrono>
#include <string>

#include "platform/win32/WindowsApi.h"

namespace platform {

// The wide form of a UTF-8 path; 75 for a path holding a NUL (the platform would cut it and
// name another file) or bytes that are not UTF-8.
std::wstring WidePath(const std::string &path);

// The absolute form of a path (GetFullPathNameW), for the functions that would take a
// relative one from elsewhere than the current folder.
std::wstring FullPathOf(const std::string &path);

// Throws the error number that the Win32 error stands for: 53 a missing file (76 when its
// folder is missing too), 76 a missing or bad path, 58 an existing file, 61 a full disk, 68
// a drive not ready, 70 anything refused.
[[noreturn]] void RaiseWin32Error(DWORD error, const std::string &path);
[[noreturn]] inline void RaiseLastError(const std::string &path) {
    RaiseWin32Error(::GetLastError(), path);
}

// The length of the root of a path: "C:\" 3, "C:" 2, "\\server\share\" to its separator, a
// leading separator 1, else 0.
std::size_t Win32RootLength(const std::string &path);
// The folder that holds the file of path, "." for a bare name.
std::string FolderOfPath(const std::string &path);

// Six letters or digits for a temporary's name, different at each call in this process.
std::string UniqueLetters();

// Takes the exclusive lock of an open file within timeout (negative: for ever). The lock is on
// a byte far past any data: on Windows a lock keeps others from reading what it covers, and
// readers of the file must not wait for a writer. False when the timeout passed; Failure 70
// when the file cannot be locked at all.
bool LockWithin(HANDLE file, std::chrono::milliseconds timeout, const std::string &path);

class Handle {
  public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(Handle &&other) noexcept : handle_(other.handle_) {
        other.handle_ = INVALID_HANDLE_VALUE;
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void Close() {
        if (Valid())
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

} // namespace platform
