// SPDX-License-Identifier: MIT
#pragma once
// The Linux private folder of the file-system port: made with mkdtemp (mode 0700), held open
// and locked (flock) for its life, which tells it from a killed writer's. Its files are named
// through that descriptor (/proc/self/fd), so that they lead into this very folder even when
// someone who may write beside it renames it and puts a folder of links in its place.
// Without /proc the folder's own path is used.
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace platform {

class PosixPrivateFolder : public PrivateFolder {
  public:
    // In parent, named "." + name + ".XXXXXX": a dot folder, which a walk passes over. 61 on
    // a full disk, 76 when parent is missing, 70 otherwise.
    static std::unique_ptr<PosixPrivateFolder> Create(const std::string &parent,
                                                      const std::string &name);
    // Removes the folders of killed writers beside name in parent: those named as Create
    // names them, of this user and private, whose lock is free, holding only files.
    static void RemoveLeftOvers(const std::string &parent, const std::string &name);
    // Removes the folder with the files left in it.
    ~PosixPrivateFolder() override;
    PosixPrivateFolder(const PosixPrivateFolder &) = delete;
    PosixPrivateFolder &operator=(const PosixPrivateFolder &) = delete;

    std::string PathOf(const std::string &name) const override;

  private:
    PosixPrivateFolder(int fd, std::string path);

    int fd_;
    std::string path_;
    std::string handlePath_; // the folder reached through fd_, "" without /proc
};

} // namespace platform
