// SPDX-License-Identifier: MIT
#include "shell/DateText.h"

#include <string>

#include "cad/ServerTime.h"
#include "cad/win32/SystemTime.h"
#include "shell/win32/LocaleDateText.h"

namespace {

// Writes a time as the short date of a Windows locale, adding the clock time unless it is exactly
// 00:00:00, and converts the wide text to UTF-8. When Windows refuses either part, the whole text
// comes from FormatServerTime instead, so the two forms are never mixed.
std::string Utf8(const wchar_t *text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator: 0 is a failed conversion, 1 an empty text.
    if (size <= 1)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back(); // the terminator
    return bytes;
}

} // namespace

std::string DateTextIn(const wchar_t *locale, const cad::DateTime &time) {
    const SYSTEMTIME system = cad::SystemTimeOf(time);
    wchar_t date[128], clock[128];
    if (!::GetDateFormatEx(locale, DATE_SHORTDATE, &system, nullptr, date, 128, nullptr))
        return cad::FormatServerTime(time); // a date the platform refuses is still shown
    std::string text = Utf8(date);
    if (time.Hour == 0 && time.Minute == 0 && time.Second == 0)
        return text;
    if (!::GetTimeFormatEx(locale, 0, &system, nullptr, clock, 128))
        return cad::FormatServerTime(time);
    return text + " " + Utf8(clock);
}

std::string DateText(const cad::DateTime &time) {
    return DateTextIn(LOCALE_NAME_USER_DEFAULT, time);
}
