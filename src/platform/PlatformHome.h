#pragma once
#include <string>

namespace platform {

// $PENNAROC_PLATFORM_HOME, else $XDG_DATA_HOME/pennaroc-platform, else
// ~/.local/share/pennaroc-platform. The folder is not created here.
std::string PlatformHomeFolder();

// The login name of the person running the program (from the password database, since
// getlogin() gives nothing without a terminal).
std::string LoginName();

} // namespace platform
