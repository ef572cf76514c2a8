// SPDX-License-Identifier: MIT
#pragma once
// The folder of a visit, resolved once: its canonical path, and whether a name in it is a
// link. On Linux the folder is held open (O_PATH) until Close, and names are looked up in the
// folder opened then, whatever its path leads to meanwhile; on Windows names are looked up by
// path (a link there needs a right that users lack by default). The forms are in
// posix/VisitedFolder.cpp and win32/VisitedFolder.cpp.
#include <cstdint>
#include <string>

namespace cad {

class VisitedFolder {
  public:
    // folder absolute, as reached.
    explicit VisitedFolder(std::string folder);
    ~VisitedFolder() { Close(); }
    VisitedFolder(const VisitedFolder &) = delete;
    VisitedFolder &operator=(const VisitedFolder &) = delete;

    const std::string &Folder() const { return folder_; }
    const std::string &Canonical() const { return canonical_; }
    // Whether name in the folder is itself a link (false when it is not there).
    bool IsLink(const std::string &name) const;
    // name as the folder holds it: as given on Linux; on Windows in the case it has on the
    // disk (and long for a short name), as given when it is not there.
    std::string NameOnDisk(const std::string &name) const;
    // Lets the folder go; names are then looked up by path.
    void Close();

  private:
    std::string folder_;
    std::intptr_t handle_ = -1; // the open folder on Linux; -1 when none is held
    std::string canonical_;
};

} // namespace cad
