// SPDX-License-Identifier: MIT
#include "platform/PlatformHome.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
// An unset variable and an empty one both give "", so callers move on to their next choice.
std::string Env(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    // getpwuid may reuse its storage on a later call, so the text is copied out at once.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    // The platform home then becomes /tmp/.local/share/pennaroc-platform.
    return "/tmp";
}
} // namespace

std::string PlatformHomeFolder() {
    if (std::string explicitHome = Env("PENNAROC_PLATFORM_HOME"); !explicitHome.empty())
        return explicitHome;
    if (std::string data = Env("XDG_DATA_HOME"); !data.empty())
        return data + "/pennaroc-platform";
    return HomeFolder() + "/.local/share/pennaroc-platform";
}

std::string LoginName() {
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    // Without a password entry, the result can be "".
    return Env("USER");
}

} // namespace platform
