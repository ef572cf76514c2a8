// SPDX-License-Identifier: MIT
#include "platform/win32/WideText.h"

#include <climits>

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace platform {

namespace {
// Converts text between UTF-8 and UTF-16 in two passes each way: a first call measures the result,
// and a second fills a string of just that size. Both directions pass their length through one
// check, because Win32 takes it as an int and a larger size would be cut or turn negative.
int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX))
        Raise(ErrInvalidArgument, "text too long");
    return static_cast<int>(size);
}
} // namespace

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int length = CheckedLength(utf8.size());
    const int needed =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    // Empty text has already returned, so zero here means failure, such as a malformed sequence
    // that MB_ERR_INVALID_CHARS refuses.
    if (needed <= 0)
        Raise(ErrInvalidArgument, "not UTF-8");
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int length = CheckedLength(wide.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

} // namespace platform
