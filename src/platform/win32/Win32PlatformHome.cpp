// SPDX-License-Identifier: MIT
// The Windows forms of the platform home and the login name.
#include <shlobj.h>

#include "platform/PlatformHome.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

namespace platform {

namespace {

// Finds the program's home folder and the user's login name, each from a first source with a
// fallback. Env reads variables for the other functions and gives an empty text for an unset one,
// which they take as the sign to try the next source.
std::string Env(const wchar_t *name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
    // The first call counts the terminating NUL, the second does not: "abc" gives 4, then 3. If
    // the variable grew in between, the second result is a needed size, not a length, and the
    // value is treated as unset.
    value.resize(length < size ? length : 0);
    return Narrow(value);
}

std::string LocalAppData() {
    if (std::string folder = Env(L"LOCALAPPDATA"); !folder.empty())
        return folder;
    wchar_t *known = nullptr;
    std::string folder;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK)
        folder = Narrow(known);
    ::CoTaskMemFree(known);
    return folder;
}

} // namespace

std::string PlatformHomeFolder() {
    if (std::string explicitHome = Env(L"PENNAROC_PLATFORM_HOME"); !explicitHome.empty())
        return explicitHome;
    return LocalAppData() + "\\Pennaroc";
}

std::string LoginName() {
    wchar_t name[257]; // UNLEN + 1
    DWORD size = sizeof name / sizeof name[0];
    // GetUserNameW counts the terminating NUL in size, hence size - 1.
    if (::GetUserNameW(name, &size) && size > 0)
        return Narrow(std::wstring_view(name, size - 1));
    return Env(L"USERNAME");
}

} // namespace platform
