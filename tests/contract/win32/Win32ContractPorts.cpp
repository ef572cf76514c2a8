// SPDX-License-Identifier: MIT
// The contract tables run against the Win32 implementations.
#include "contract/ContractPorts.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32PrivateProfile.h"
#include "platform/win32/Win32Files.h"

Platform CheckedPlatform() {
    return Platform::Windows;
}

std::unique_ptr<platform::FileSystem> MakeFileSystem() {
    return std::make_unique<platform::Win32FileSystem>();
}

std::unique_ptr<platform::PrivateProfile> MakePrivateProfile() {
    return std::make_unique<platform::Win32PrivateProfile>();
}

// Wine 8's CreateSymbolicLinkW is a stub, and Windows lets only administrators or developer
// mode make links: the link cases run where the Linux stand-ins are checked.
bool LinksCanBeMade() {
    return false;
}

bool MakeFileLink(const std::string &target, const std::string &link) {
    return ::CreateSymbolicLinkW(platform::WidePath(link).c_str(),
                                 platform::WidePath(target).c_str(),
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
           IsLink(link);
}

bool IsLink(const std::string &path) {
    const DWORD attributes = ::GetFileAttributesW(platform::WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
