// SPDX-License-Identifier: MIT
#include "standin/ServerPorts.h"

#include "platform/TextEncoding.h"
#include "platform/win32/MsxmlDom.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32PrivateProfile.h"

namespace cad {

ServerPorts PlatformServerPorts() {
    return {std::make_shared<platform::Win32FileSystem>(),
            std::make_shared<platform::Win32PrivateProfile>(),
            std::make_shared<platform::MsxmlDom>()};
}

std::string ProfileFileBytes(const std::string &text) {
    // Bytes that are not UTF-8 have no UTF-16 form: they are written as they are.
    return platform::EncodeTextFile(text, platform::TextFileEncoding::Utf16LittleEndian)
        .value_or(text);
}

} // namespace cad
