// SPDX-License-Identifier: MIT
// The folder lock on Windows: a named mutex of the folder's volume and file index, so no lock
// file is left among the user's files. The thread that holds it may take it again (a mutex
// counts its owner's waits); every other thread and process waits.
#include <string>

#include "platform/Error.h"
#include "platform/FolderLock.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

class Win32FolderLock final : public FolderLock {
  public:
    explicit Win32FolderLock(Handle mutex) : mutex_(std::move(mutex)) {}
    ~Win32FolderLock() override { ::ReleaseMutex(mutex_.Get()); }

  private:
    Handle mutex_;
};

// "Local\Pennaroc-Folder-<volume>-<file index>" of the folder path leads to.
std::wstring MutexNameOf(const std::string &folder) {
    Handle opened(::CreateFileW(WidePath(folder).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!opened.Valid() || !::GetFileInformationByHandle(opened.Get(), &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        Raise(ErrPathNotFound, folder);
    const std::uint64_t index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return L"Local\\Pennaroc-Folder-" + std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
           std::to_wstring(index);
}

} // namespace

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string &folder,
                                                std::chrono::milliseconds timeout) {
    Handle mutex(::CreateMutexW(nullptr, FALSE, MutexNameOf(folder).c_str()));
    if (!mutex.Valid())
        Raise(ErrPermissionDenied, folder);
    const DWORD wait = timeout.count() < 0           ? INFINITE
                       : timeout.count() >= INFINITE ? INFINITE - 1
                                                     : static_cast<DWORD>(timeout.count());
    const DWORD result = ::WaitForSingleObject(mutex.Get(), wait);
    // An abandoned mutex is one whose holder ended without releasing it: now it is ours.
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED)
        return nullptr;
    return std::make_unique<Win32FolderLock>(std::move(mutex));
}

} // namespace platform
