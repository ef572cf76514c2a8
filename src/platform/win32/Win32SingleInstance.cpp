// SPDX-License-Identifier: MIT
// One running program per platform home on Windows: a named mutex, which goes with the
// process that holds it however it ends.
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "platform/Error.h"
#include "platform/SingleInstance.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

class MutexInstance final : public SingleInstance {
  public:
    explicit MutexInstance(Handle mutex) : mutex_(std::move(mutex)) {}

  private:
    Handle mutex_;
};

// The mutex of a platform home: named by a hash of its lock file's full path in one letter
// case, since a mutex name cannot hold "\" and the same folder has many spellings.
std::wstring MutexNameOf(const std::string &platformHome) {
    std::wstring path = FullPathOf(SingleInstance::LockPathIn(platformHome));
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (wchar_t c : path) {
        hash ^= static_cast<std::uint64_t>(std::towlower(c == L'/' ? L'\\' : c));
        hash *= 1099511628211ull;
    }
    wchar_t hex[17];
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[i] = L"0123456789abcdef"[hash & 15];
    hex[16] = L'\0';
    return std::wstring(L"Local\\Pennaroc-Instance-") + hex;
}

} // namespace

std::string SingleInstance::LockPathIn(const std::string &platformHome) {
    return platformHome + "\\pennaroc.lock";
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string &platformHome) {
    std::error_code error;
    std::filesystem::create_directories(std::u8string(platformHome.begin(), platformHome.end()),
                                        error);
    if (error)
        Raise(ErrPathNotFound, platformHome);
    Handle mutex(::CreateMutexW(nullptr, TRUE, MutexNameOf(platformHome).c_str()));
    if (!mutex.Valid())
        Raise(ErrPermissionDenied, platformHome);
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return nullptr; // another program has it: a second start is told at once
    return std::make_unique<MutexInstance>(std::move(mutex));
}

} // namespace platform
