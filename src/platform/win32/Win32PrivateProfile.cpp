// SPDX-License-Identifier: MIT
#include "platform/win32/Win32PrivateProfile.h"

#include <vector>

#include "platform/Error.h"
#include "platform/ProfileEntry.h"
#include "platform/Utf8Text.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"

namespace platform {

namespace {

// The buffers the platform fills hold at most this many units (its own limit is a DWORD).
constexpr std::size_t kLargestBuffer = std::size_t(1) << 24;

// The limit is applied before the cast; a size of 2^32 would otherwise become 0 as a DWORD.
DWORD BufferSize(std::size_t size) {
    return static_cast<DWORD>(size < kLargestBuffer ? size : kLargestBuffer);
}

} // namespace

std::string Win32PrivateProfile::GetString(const std::string &section, const std::string &key,
                                           const std::string &def, std::size_t size,
                                           const std::string &path) {
    // The size counts the terminating NUL, so 0 leaves room for nothing, and past this check size
    // - 1 cannot wrap around.
    if (size == 0)
        return {};
    std::wstring wideSection, wideKey, wideDef, widePath;
    try {
        wideSection = Wide(section);
        wideKey = Wide(key);
        wideDef = Wide(def);
        // The profile functions look for a bare file name in the Windows folder, so the path is
        // made absolute to stay with the current folder.
        widePath = FullPathOf(path);
    } catch (const Failure &) { // not UTF-8, or a path holding a NUL: no entry has that name
        // Answers with the default as for a missing entry, cut to the units the caller has room
        // for: a size of 4 leaves 3.
        return def.substr(0, Utf16PrefixBytes(def, size - 1));
    }
    std::vector<wchar_t> buffer(BufferSize(size) + 1, L'\0');
    // An empty section or key is passed as a pointer to an empty text, not as null, which would
    // make the platform list all names instead of reading one value.
    const DWORD got =
        ::GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideDef.c_str(),
                                   buffer.data(), BufferSize(size), widePath.c_str());
    return Narrow(std::wstring_view(buffer.data(), got));
}

std::string Win32PrivateProfile::GetSection(const std::string &section, std::size_t size,
                                            const std::string &path) {
    if (size == 0)
        return {};
    std::wstring wideSection, widePath;
    try {
        wideSection = Wide(section);
        widePath = FullPathOf(path);
    } catch (const Failure &) {
        return {};
    }
    std::vector<wchar_t> buffer(BufferSize(size) + 1, L'\0');
    const DWORD got = ::GetPrivateProfileSectionW(wideSection.c_str(), buffer.data(),
                                                  BufferSize(size), widePath.c_str());
    // The view takes its length from got, not from the first NUL, because the entries of a section
    // are separated by NULs and would otherwise end after the first.
    return Narrow(std::wstring_view(buffer.data(), got));
}

bool Win32PrivateProfile::WriteString(const std::string &section,
                                      const std::optional<std::string> &key,
                                      const std::optional<std::string> &value,
                                      const std::string &path) {
    // Checked before the file is touched, so a refused entry leaves it unchanged.
    if (!ReadsBackAsWritten(section, key, value))
        return false;
    std::wstring wideKey, wideValue;
    try {
        // Absent and empty differ here: an absent key becomes null and deletes the whole section,
        // an absent value deletes the key, while an empty value is written as one. The wide texts
        // are declared outside the call so that their pointers stay valid during it.
        wideKey = key ? Wide(*key) : std::wstring();
        wideValue = value ? Wide(*value) : std::wstring();
        return ::WritePrivateProfileStringW(Wide(section).c_str(), key ? wideKey.c_str() : nullptr,
                                            value ? wideValue.c_str() : nullptr,
                                            FullPathOf(path).c_str()) != 0;
    } catch (const Failure &) { // text that is not UTF-8, a path holding a NUL
        return false;
    }
}

} // namespace platform
