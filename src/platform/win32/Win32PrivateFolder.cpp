// SPDX-License-Identifier: MIT
#include "platform/win32/Win32PrivateFolder.h"

#include <vector>

#include "platform/Error.h"
#include "platform/PathParts.h"
#include "platform/UniqueNames.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

// "D:P(A;OICI;FA;;;<the user's SID>)": full access for this user alone, nothing inherited.
std::wstring OnlyThisUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        RaiseLastError("the process token");
    // Closes the token on each way out, the throwing ones included.
    Handle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The call before this one has no buffer and serves to learn the size. If it yields 0, the
    // second call fails and raises the error.
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        RaiseLastError("the process token");
    wchar_t *sid = nullptr;
    // The SID pointer leads into buffer, so buffer has to outlive this call. The text in sid is a
    // separate block that the platform allocates and LocalFree releases.
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &sid))
        RaiseLastError("the user's SID");
    std::wstring descriptor = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
    ::LocalFree(sid);
    return descriptor;
}

} // namespace

std::unique_ptr<Win32PrivateFolder> Win32PrivateFolder::Create(const std::string &parent,
                                                               const std::string &name) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            OnlyThisUser().c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        RaiseLastError(parent);
    // The access list is handed over at creation, so the folder does not exist for a moment with
    // inherited rights.
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    // Only a name already taken leads to another round with new letters; any other error ends the
    // loop.
    for (;;) {
        const std::string path = JoinPath(parent, UniqueNamePrefix(name) + UniqueLetters(), '\\');
        if (::CreateDirectoryW(WidePath(path).c_str(), &security)) {
            ::LocalFree(descriptor);
            return std::unique_ptr<Win32PrivateFolder>(new Win32PrivateFolder(path));
        }
        // Read before LocalFree, which may change the last error.
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            ::LocalFree(descriptor);
            // Names the wanted target, without the random letters of the attempt.
            RaiseWin32Error(error, JoinPath(parent, name, '\\'));
        }
    }
}

// Clears up as far as it can and reports no failure. The search is closed before the folder is
// removed, because an open search handle keeps the folder in use.
Win32PrivateFolder::~Win32PrivateFolder() {
    WIN32_FIND_DATAW found;
    const std::wstring folder = WidePath(path_);
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Passes over "." and "..", and also real subfolders. RemoveDirectoryW removes empty
            // folders only, so a subfolder or a file still in use leaves the folder in place.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            // The search returns bare names, so the folder is put in front. The attributes are
            // reset first because DeleteFileW refuses a read-only file.
            const std::wstring file = folder + L"\\" + found.cFileName;
            ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(file.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// Builds the path without creating or checking anything.
std::string Win32PrivateFolder::PathOf(const std::string &name) const {
    return JoinPath(path_, name, '\\');
}

} // namespace platform
