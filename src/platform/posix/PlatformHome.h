// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace platform {

// $PENNAROC_PLATFORM_HOME, else $XDG_DATA_HOME/pennaroc-platform, else
// ~/.local/share/pennaroc-platform. The folder is not created here.
std::string PlatformHomeFolder();

// The logs of this user ("Pennaroc.err", "Info.log", the audit log by default): "logs" in the
// platform home, made when missing (a failure to make it shows at the first write).
std::string LogFolderOf(const std::string &platformHome);

// The login name of the person running the program (from the password database, since
// getlogin() gives nothing without a terminal).
std::string LoginName();

} // namespace platform
