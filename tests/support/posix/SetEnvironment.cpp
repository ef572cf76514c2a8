// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "support/ScopedEnvironment.h"

// Sets the variable, replacing any old value, or removes it when value is empty.
void SetEnvironment(const char *name, const std::optional<std::string> &value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}
