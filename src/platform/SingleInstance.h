// SPDX-License-Identifier: MIT
#pragma once
// One running program per platform home: two instances would each save the values the other
// had switched and restore the wrong ones at exit. A lock file on Linux, a named mutex on
// Windows.
#include <memory>
#include <string>

namespace platform {

class SingleInstance {
  public:
    // Takes the platform home's instance lock for as long as the object lives, creating the
    // folder when missing. nullptr when another program holds it.
    static std::unique_ptr<SingleInstance> Acquire(const std::string &platformHome);

    // The lock file of a platform home (on Windows the name of its mutex is made from it).
    static std::string LockPathIn(const std::string &platformHome);

    virtual ~SingleInstance() = default;

  protected:
    SingleInstance() = default;
};

} // namespace platform
