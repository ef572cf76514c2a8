// SPDX-License-Identifier: MIT
#include "support/ScopedEnvironment.h"

#include <cstdlib>

// Copies the old value before the change, as getenv's pointer may not outlive it; an unset
// variable leaves nullopt.
ScopedEnvironment::ScopedEnvironment(const char *name, const std::string &value) : name_(name) {
    if (const char *old = std::getenv(name))
        saved_ = old;
    SetEnvironment(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironment(name_, saved_);
}
