// SPDX-License-Identifier: MIT
#pragma once
// A fresh folder for one contract case and plain file helpers that go around the ports (set-up
// and checks only). Paths are UTF-8 and use "/", which both platforms accept.
#include <map>
#include <set>
#include <string>

class ContractFolder {
  public:
    ContractFolder();
    ~ContractFolder(); // removes it all, read-only files included
    ContractFolder(const ContractFolder &) = delete;
    ContractFolder &operator=(const ContractFolder &) = delete;

    const std::string &Path() const { return path_; }
    std::string operator/(const std::string &relative) const { return path_ + "/" + relative; }

  private:
    std::string path_;
};

// Writes bytes, making the folders on the way.
void PutFile(const std::string &path, const std::string &bytes);
void PutFolder(const std::string &path);
// The bytes of a file, "<missing>" when there is none.
std::string FileBytes(const std::string &path);
void SetReadOnly(const std::string &path, bool readOnly);
bool IsReadOnly(const std::string &path);
// Every file and folder under folder by its path from there: a file's bytes (" (read-only)"
// added when it is), "<folder>" or "<link>".
std::map<std::string, std::string> TreeOf(const std::string &folder);
// The names in a folder, "." and ".." left out.
std::set<std::string> NamesIn(const std::string &folder);
