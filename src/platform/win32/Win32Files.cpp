// SPDX-License-Identifier: MIT
#include "platform/win32/Win32Files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/Error.h"
#include "platform/PathParts.h"
#include "platform/UniqueNames.h"
#include "platform/win32/WideText.h"

namespace platform {

// Turns UTF-8 paths into wide text for the Win32 functions, and Win32 error codes into the
// program's own numbers. FullPathOf starts from WidePath, so a malformed path is refused before
// the platform sees it. RaiseWin32Error sorts a code and, for a missing file, looks at the folder
// found by FolderOfPath, which in turn relies on Win32RootLength. LockWithin polls or blocks for a
// lock on an open handle, and UniqueLetters makes name endings; its atomic counter is the state
// shared between calls.
std::wstring WidePath(const std::string &path) {
    const auto nul = path.find('\0');
    if (nul != std::string::npos)
        throw Failure(ErrPathFileAccess, StandardErrorText(ErrPathFileAccess) +
                                             ": a NUL character in the path: " +
                                             path.substr(0, nul) + "\\0" + path.substr(nul + 1));
    try {
        return Wide(path);
    } catch (const Failure &) {
        throw Failure(ErrPathFileAccess,
                      StandardErrorText(ErrPathFileAccess) + ": a path that is not UTF-8");
    }
}

std::wstring FullPathOf(const std::string &path) {
    const std::wstring wide = WidePath(path);
    std::wstring full(MAX_PATH, L'\0');
    // On success GetFullPathNameW returns the length without the terminating NUL, so it is below
    // the buffer size. When the buffer is too small it returns the size needed with the NUL: 300
    // for a path of 299 units. The buffer then grows to 300 and the next call returns 299, which
    // trims the NUL off.
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            Raise(ErrPathNotFound, path);
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

[[noreturn]] void RaiseWin32Error(DWORD error, const std::string &path) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: {
        // Windows can report a missing file where the folder is what matters to the caller, so the
        // folder is looked up to choose between 53 and 76. A plain file standing in the folder's
        // place counts as no folder.
        const DWORD attributes = ::GetFileAttributesW(WidePath(FolderOfPath(path)).c_str());
        const bool folderThere =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        Raise(folderThere ? ErrFileNotFound : ErrPathNotFound, path);
    }
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        Raise(ErrPathNotFound, path);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        Raise(ErrFileAlreadyExists, path);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        Raise(ErrDiskFull, path);
    case ERROR_NOT_READY:
        Raise(ErrDeviceUnavailable, path);
    default: // access denied, sharing and lock violations, write protection, ...
        Raise(ErrPermissionDenied, path);
    }
}

std::size_t Win32RootLength(const std::string &path) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // The separator belongs to the root when it is there: "C:\x" gives 3, while "C:x", relative to
    // the drive's current folder, gives 2.
    if (path.size() >= 2 && letter(path[0]) && path[1] == ':')
        return path.size() > 2 && IsPathSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        std::size_t at = 2;
        // For "\\server\share\dir" the first pass stops at index 8 and steps to 9, the second
        // stops at 14 and steps to 15, so the root includes the separator after the share. A path
        // that ends early, such as "\\server", is root as a whole.
        for (int part = 0; part < 2; ++part) { // server, then share
            while (at < path.size() && !IsPathSeparator(path[at]))
                ++at;
            if (at == path.size())
                return at;
            ++at;
        }
        return at;
    }
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

std::string FolderOfPath(const std::string &path) {
    const std::string folder = ParentFolderOf(path, Win32RootLength(path));
    return folder.empty() ? "." : folder;
}

bool LockWithin(HANDLE file, std::chrono::milliseconds timeout, const std::string &path) {
    const auto lock = [file](DWORD flags) {
        OVERLAPPED lockByte{};
        // With Offset left at 0 the locked byte lies at 0x7FFFFFFF00000000. Windows allows locking
        // beyond the end of a file, and the file does not grow from it.
        lockByte.OffsetHigh = 0x7FFFFFFF;
        return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &lockByte) != 0;
    };
    // Without LOCKFILE_FAIL_IMMEDIATELY the call blocks until the lock is granted.
    if (timeout.count() < 0) {
        if (!lock(0))
            Raise(ErrPermissionDenied, path);
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        // The lock is tried before the clock is read, so a timeout of 0 still makes one attempt.
        if (lock(LOCKFILE_FAIL_IMMEDIATELY))
            return true;
        if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING)
            Raise(ErrPermissionDenied, path);
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The sleep is cut to the time left but is at least 1 ms, since a remainder under a
        // millisecond rounds down to 0 and would make the loop spin. The pauses run 1, 2, 4, 8, 16
        // and then stay at 32 ms.
        std::this_thread::sleep_for(std::min(pause, std::max(left, std::chrono::milliseconds(1))));
        if (pause < std::chrono::milliseconds(20))
            pause *= 2;
    }
}

std::string UniqueLetters() {
    static std::atomic<std::uint64_t> counter{0};
    // The process id and tick count set processes apart, and the counter sets apart calls within
    // the same tick. Names can still clash with existing ones, so a caller has to be ready to draw
    // again, as Win32PrivateFolder::Create does.
    std::uint64_t seed = (std::uint64_t(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
                         (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    for (std::size_t i = 0; i < kUniquePart.size(); ++i) {
        seed ^= seed >> 29;
        seed *= 0xBF58476D1CE4E5B9ull;
        part += kDigits[seed % 36];
    }
    return part;
}

} // namespace platform
