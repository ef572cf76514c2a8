// SPDX-License-Identifier: MIT
#pragma once
// The HKEY_CURRENT_USER hive as a text file in the registry editor's export format.
//
// Reads take the file as it stands (writes replace it atomically, so a reader never sees half
// a write). Every write is a read-modify-write under an exclusive lock on "<hive>.lock". Lines
// that cannot be parsed are skipped on read and written back unchanged where they stood, so a
// damaged hive is never emptied by a write. Strings with a line break and values of a type
// without a text form are refused (Failure 5): the file could not hold them.
//
// CR LF, LF and a lone CR each end a line, and each line keeps its own break on a write. A
// hive that starts with a byte order mark (the registry editor exports UTF-16) is read in that
// encoding and written back in it; one that would not convert back unchanged is not written
// (Failure 75). A wrapped hex value never takes in a blank line, a section header or what
// follows the end of the file.
#include <functional>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/RegistryHive.h"

namespace platform {

class RegFileHive : public RegistryHive {
  public:
    RegFileHive(std::string hivePath, std::shared_ptr<FileSystem> fs);

    bool KeyExists(const std::string &key) override;
    std::optional<RegValue> QueryValue(const std::string &key, const std::string &name) override;
    void CreateKey(const std::string &key) override;
    void SetValue(const std::string &key, const std::string &name, const RegValue &value) override;

  private:
    struct Document; // the parsed file

    Document Load();
    // edit returns false when it changed nothing; then the file is not rewritten.
    void Modify(const std::function<bool(Document &)> &edit);

    std::string hivePath_;
    std::shared_ptr<FileSystem> fs_;
};

} // namespace platform
