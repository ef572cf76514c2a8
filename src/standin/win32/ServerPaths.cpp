// SPDX-License-Identifier: MIT
#include "standin/ServerPaths.h"

#include <vector>

#include "platform/PathParts.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"

namespace cad {

namespace {

// Without the separators that end it, a root ("C:\", "\\server\share\") keeping its own.
std::string WithoutTrailingSeparator(std::string path) {
    const std::size_t root = platform::Win32RootLength(path);
    while (path.size() > root && platform::IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

// The final path of what path names, through the handle of the file or folder, every link
// and junction resolved and each name in the case it has on the disk; "" when it cannot be
// opened.
std::string FinalPathOf(const std::string &path) {
    const platform::Handle handle(::CreateFileW(
        platform::WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid())
        return {};
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle.Get(), buffer.data(),
                                                         static_cast<DWORD>(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            std::wstring final(buffer.data(), length);
            // The long-path forms "\\?\C:\..." and "\\?\UNC\server\share\...".
            if (final.starts_with(L"\\\\?\\UNC\\"))
                final = L"\\\\" + final.substr(8);
            else if (final.starts_with(L"\\\\?\\"))
                final = final.substr(4);
            return platform::Narrow(final);
        }
        buffer.resize(length);
    }
}

} // namespace

char PathSeparator() {
    return '\\';
}

std::string AbsolutePath(const std::string &path) {
    return WithoutTrailingSeparator(platform::Narrow(platform::FullPathOf(path)));
}

std::string CanonicalPath(const std::string &path) {
    const std::string absolute = AbsolutePath(path);
    if (std::string final = FinalPathOf(absolute); !final.empty())
        return WithoutTrailingSeparator(final);
    // Gone: its folder's canonical path and its name, as far up as something is there.
    const std::size_t root = platform::Win32RootLength(absolute);
    const std::string folder = platform::ParentFolderOf(absolute, root);
    if (folder.empty() || folder == absolute)
        return absolute;
    return platform::JoinPath(CanonicalPath(folder), platform::LastComponentOf(absolute, root),
                              '\\');
}

} // namespace cad
