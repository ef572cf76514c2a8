// SPDX-License-Identifier: MIT
#pragma once
// Sets an environment variable for the life of the object and puts back what was there.
#include <optional>
#include <string>

class ScopedEnvironment {
  public:
    ScopedEnvironment(const char *name, const std::string &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

  private:
    const char *name_;
    std::optional<std::string> saved_;
};

// Sets name to value in this process (for getenv and for the platform's own lookups alike);
// nullopt removes it.
void SetEnvironment(const char *name, const std::optional<std::string> &value);
