// SPDX-License-Identifier: MIT
#pragma once
// The platform services the stand-in server reads and writes its files through: on Linux the
// stand-ins of platform/posix, on Windows the platform's own functions (posix/ServerPorts.cpp,
// win32/ServerPorts.cpp).
#include <memory>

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

} // namespace cad
