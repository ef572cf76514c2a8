// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
#include "support/ScopedEnvironment.h"

// The C runtime keeps its own copy of the environment for getenv; the ports ask the system.
// An empty value is a removal to _putenv_s, so an empty variable is not kept for getenv.
void SetEnvironment(const char *name, const std::optional<std::string> &value) {
    ::_putenv_s(name, value ? value->c_str() : "");
    ::SetEnvironmentVariableW(platform::Wide(name).c_str(),
                              value ? platform::Wide(*value).c_str() : nullptr);
}
