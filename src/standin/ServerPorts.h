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

// The bytes of a profile file (the settings, an INI project) that holds text: UTF-8 on Linux,
// whose profile files are that; on Windows UTF-16 after its byte order mark, so that the
// platform's profile functions keep every character instead of what the code page can hold.
std::string ProfileFileBytes(const std::string &text);

} // namespace cad
