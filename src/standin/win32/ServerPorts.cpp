// SPDX-License-Identifier: MIT
#include "standin/ServerPorts.h"

#include "platform/win32/MsxmlDom.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32PrivateProfile.h"

namespace cad {

ServerPorts PlatformServerPorts() {
    return {std::make_shared<platform::Win32FileSystem>(),
            std::make_shared<platform::Win32PrivateProfile>(),
            std::make_shared<platform::MsxmlDom>()};
}

std::string NewProfileFileText() {
    return "\xFF\xFE";
}

} // namespace cad
