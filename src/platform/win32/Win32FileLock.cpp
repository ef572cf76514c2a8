// SPDX-License-Identifier: MIT
// The file lock on Windows: LockFileEx on a handle of the lock file's own.
#include <algorithm>
#include <thread>

#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

class Win32FileLock final : public FileLock {
  public:
    Win32FileLock(Handle file, std::string path)
        : FileLock(std::move(path)), file_(std::move(file)) {}
    ~Win32FileLock() override {
        OVERLAPPED whole{};
        ::UnlockFileEx(file_.Get(), 0, MAXDWORD, MAXDWORD, &whole);
    }
    bool Held() const override { return true; }

  private:
    Handle file_;
};

// Opened for writing, which a user who may only read the file cannot do; never through a
// link, never a device.
Handle OpenLockFile(const std::string &lockPath) {
    const std::wstring wide = WidePath(lockPath);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        Raise(ErrPermissionDenied, lockPath);
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr));
    if (!file.Valid() || ::GetFileType(file.Get()) != FILE_TYPE_DISK)
        Raise(ErrPermissionDenied, lockPath);
    return file;
}

bool Lock(HANDLE file, DWORD flags) {
    OVERLAPPED whole{};
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, MAXDWORD, MAXDWORD, &whole);
}

} // namespace

std::unique_ptr<FileLock> FileLock::Acquire(const std::string &lockPath,
                                            std::chrono::milliseconds timeout) {
    if (lockPath.empty())
        Raise(ErrPermissionDenied, lockPath);
    Handle file = OpenLockFile(lockPath);
    if (timeout.count() < 0) {
        if (!Lock(file.Get(), 0))
            Raise(ErrPermissionDenied, lockPath);
        return std::make_unique<Win32FileLock>(std::move(file), lockPath);
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (Lock(file.Get(), LOCKFILE_FAIL_IMMEDIATELY))
            return std::make_unique<Win32FileLock>(std::move(file), lockPath);
        if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING)
            Raise(ErrPermissionDenied, lockPath);
        const auto now = Clock::now();
        if (now >= deadline)
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        std::this_thread::sleep_for(std::min(pause, std::max(left, std::chrono::milliseconds(1))));
        if (pause < std::chrono::milliseconds(20))
            pause *= 2;
    }
}

} // namespace platform
