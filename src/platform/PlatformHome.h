// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace platform {

// Where this user's platform lives (logs, settings, the stand-in's state), and who the user
// is: the Linux forms in platform/posix, the Windows ones in platform/win32.

// $PENNAROC_PLATFORM_HOME, else on Linux $XDG_DATA_HOME/pennaroc-platform, else
// ~/.local/share/pennaroc-platform; on Windows %LOCALAPPDATA%\Pennaroc. The folder is not
// created here.
std::string PlatformHomeFolder();

// The logs of this user ("Pennaroc.err", "Info.log", the audit log by default): "logs" in the
// platform home, made when missing (a failure to make it shows at the first write).
std::string LogFolderOf(const std::string &platformHome);

// The login name of the person running the program: from the password database on Linux
// (getlogin() gives nothing without a terminal), GetUserNameW on Windows.
std::string LoginName();

} // namespace platform
