// SPDX-License-Identifier: MIT
#include "gui/RuntimeFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

PrivateRuntimeFolder::PrivateRuntimeFolder() {
    const char *given = std::getenv("XDG_RUNTIME_DIR");
    if (given && *given) {
        return;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pennaroc-runtime-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    // mkdtemp makes it with mode 0700, as a runtime folder must be.
    if (mkdtemp(path.data()) == nullptr) {
        return; // Qt then says so itself, once
    }
    made_ = path.data();
    setenv("XDG_RUNTIME_DIR", made_.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
    if (made_.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(made_, ignored);
    unsetenv("XDG_RUNTIME_DIR");
}
