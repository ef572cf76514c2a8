// SPDX-License-Identifier: MIT
#pragma once
// XDG_RUNTIME_DIR for this process when the session gives none, so that Qt finds a private
// runtime folder instead of warning at every start: a folder only the user can enter, made in
// the temporary folder and removed with its contents when the object goes.
#include <string>

class PrivateRuntimeFolder {
  public:
    PrivateRuntimeFolder(); // nothing to do when XDG_RUNTIME_DIR is set
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder &) = delete;
    PrivateRuntimeFolder &operator=(const PrivateRuntimeFolder &) = delete;

  private:
    std::string made_;
};
