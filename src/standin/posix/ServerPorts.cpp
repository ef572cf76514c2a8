// SPDX-License-Identifier: MIT
#include "standin/ServerPorts.h"

#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"

namespace cad {

// Supplies the POSIX implementations of the server's ports; the profile reads and writes through
// the same file system object that the server receives.
ServerPorts PlatformServerPorts() {
    auto files = std::make_shared<platform::LocalFileSystem>();
    return {files, std::make_shared<platform::ProfileFile>(files),
            std::make_shared<platform::PugiXmlDom>()};
}

std::string ProfileFileBytes(const std::string &text) {
    return text;
}

} // namespace cad
