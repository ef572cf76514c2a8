// SPDX-License-Identifier: MIT
#include <filesystem>
#include <vector>

#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <aclapi.h>

#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32PrivateFolder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// The port's own private folder (an access list for this user alone, nothing inherited, a new
// name made as the folder is), in the user's temporary folder.
std::string MakePrivateTempFolder(std::unique_ptr<platform::PrivateFolder> &holder) {
    const std::u8string parent = fs::temp_directory_path().u8string();
    auto folder = platform::Win32PrivateFolder::Create(std::string(parent.begin(), parent.end()),
                                                       "pennaroc-test");
    // The folder's own path, without the name that is asked for inside it.
    const std::string inside = folder->PathOf("x");
    holder = std::move(folder);
    return inside.substr(0, inside.size() - 2);
}

namespace {

// The user of this process's token, as its bytes.
std::vector<unsigned char> UserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool got = ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    if (!got)
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
    const auto *bytes = static_cast<const unsigned char *>(sid);
    return {bytes, bytes + ::GetLengthSid(sid)};
}

} // namespace

// The port asks for one entry, this user's, inheriting nothing; Wine ignores that and gives its
// default list (the system and the user), so what is checked is that nobody else is let in.
bool OnlyThisUserCanEnter(const std::string &path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(platform::WidePath(path).c_str(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                &descriptor) != ERROR_SUCCESS)
        return false;
    const std::vector<unsigned char> user = UserSid();
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID system = nullptr;
    ::AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
    bool only = dacl && !user.empty() && system;
    for (DWORD i = 0; only && i < dacl->AceCount; ++i) {
        void *ace = nullptr;
        if (!::GetAce(dacl, i, &ace)) {
            only = false;
            break;
        }
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue; // a denial lets nobody in
        PSID sid = &allowed->SidStart;
        only = ::EqualSid(sid, const_cast<unsigned char *>(user.data())) || ::EqualSid(sid, system);
    }
    ::FreeSid(system);
    ::LocalFree(descriptor);
    return only;
}
