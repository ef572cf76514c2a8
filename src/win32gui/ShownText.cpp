// SPDX-License-Identifier: MIT
#include "win32gui/ShownText.h"

#include "platform/Utf8Text.h"
#include "platform/win32/WideText.h"

// Bytes that are not UTF-8 are replaced before widening, so the conversion gets well-formed input;
// TypedText needs no such step.
std::wstring ShownText(std::string_view text) {
    return platform::Wide(platform::ValidUtf8(text));
}

std::string TypedText(std::wstring_view text) {
    return platform::Narrow(text);
}
