// SPDX-License-Identifier: MIT
#pragma once
// The platform services the stand-in server reads and writes its files through: on Linux the
// stand-ins of platform/posix, on Windows the platform's own functions (posix/ServerPorts.cpp,
// win32/ServerPorts.cpp).
#include <memory>
#include <string>

namespace platform {
class FileSystem;
class PrivateProfile;
class XmlDom;
} // namespace platform

namespace cad {

struct ServerPorts {
    std::shared_ptr<platform::FileSystem> Files;
    std::shared_ptr<platform::PrivateProfile> Profile;
    std::shared_ptr<platform::XmlDom> Xml;
};

ServerPorts PlatformServerPorts();

// What a new settings file starts with: nothing on Linux, whose profile files are UTF-8; on
// Windows the UTF-16 byte order mark, so that the platform's profile functions keep every
// character of a value instead of what the code page can hold.
std::string NewProfileFileText();

} // namespace cad
