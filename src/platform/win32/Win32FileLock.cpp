// SPDX-License-Identifier: MIT
// The file lock on Windows: LockFileEx on a handle of the lock file's own (LockWithin).
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

class Win32FileLock final : public FileLock {
  public:
    Win32FileLock(Handle file, std::string path)
        : FileLock(std::move(path)), file_(std::move(file)) {}
    bool Held() const override { return true; }

  private:
    Handle file_; // closing it releases the lock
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

} // namespace

std::unique_ptr<FileLock> FileLock::Acquire(const std::string &lockPath,
                                            std::chrono::milliseconds timeout) {
    if (lockPath.empty())
        Raise(ErrPermissionDenied, lockPath);
    Handle file = OpenLockFile(lockPath);
    if (!LockWithin(file.Get(), timeout, lockPath))
        return nullptr;
    return std::make_unique<Win32FileLock>(std::move(file), lockPath);
}

} // namespace platform
