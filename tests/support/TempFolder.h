// SPDX-License-Identifier: MIT
#pragma once
// A fresh temporary folder, removed with everything in it (write bits restored first) when
// the object goes; and small file helpers for fixtures.
#include <string>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return path_; }
    // Path() + "/" + relative
    std::string operator/(const std::string &relative) const;

  private:
    std::string path_;
};

// Writes bytes to path, creating parent folders (test set-up only, not the code under test).
void WriteTestFile(const std::string &path, const std::string &bytes);
std::string ReadTestFile(const std::string &path);
