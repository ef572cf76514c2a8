// SPDX-License-Identifier: MIT
#pragma once
// The Windows private folder of the file-system port: made with an access list that lets in
// only the user who runs the program (nothing inherited), removed with its files when the
// object goes.
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace platform {

class Win32PrivateFolder : public PrivateFolder {
  public:
    // In parent, named "." + name + ".XXXXXX" (a dot folder, which a walk passes over); the
    // failures of the file functions (61 a full disk, 76 a missing parent, 70 otherwise).
    static std::unique_ptr<Win32PrivateFolder> Create(const std::string &parent,
                                                      const std::string &name);
    ~Win32PrivateFolder() override;
    Win32PrivateFolder(const Win32PrivateFolder &) = delete;
    Win32PrivateFolder &operator=(const Win32PrivateFolder &) = delete;

    std::string PathOf(const std::string &name) const override;

  private:
    explicit Win32PrivateFolder(std::string path) : path_(std::move(path)) {}

    std::string path_;
};

} // namespace platform
