// SPDX-License-Identifier: MIT
#pragma once
// The private-profile functions over plain INI files.
//
// Reading: section and key names match in any letter case; blanks around names and values are
// dropped; a value in matching quotes (" or ') is given without them by GetString (GetSection
// gives entries as they stand). Lines starting with ";" are comments, not entries ("#" starts
// an entry like any other character); a line without "=" in a section is an entry of its own.
// Lines before the first section belong to none. When a section appears twice, the first is
// the one read and written. CR LF, LF and a lone CR each end a line.
//
// A file that starts with a byte order mark (UTF-8, UTF-16 of either byte order) is read in
// that encoding and written back in it; without one its bytes are taken as they are.
//
// Sizes count UTF-16 units, as the platform's buffers do, and a cut never splits a character.
// GetSection cuts as the platform's buffer would: unless size leaves one character to spare
// after the entries and the final NUL, the result is the first size - 2 of them (the platform then
// ends the buffer with two NULs), so the last entry may lose its NUL and be cut.
//
// Writing is a read-modify-write under an exclusive lock on the file's folder (no lock file
// is left among the user's files), replaced atomically. A value that already stands as written
// (blanks around it aside) leaves the file alone. A write is refused (false, the file as it was)
// when the lock is not had within the timeout, when the file exists but cannot be read, or when the
// edit cannot be written in the file's encoding. Every other line keeps its bytes: comments, blank
// lines, unknown sections, line order and each line's own line break; a new line takes the file's
// first line break (CR LF for a new file). A write that would not read back as written (a line
// break anywhere, "]" in a section name, "=" in a key, a key that would read as a comment or
// section) is refused like one the platform refuses: false, and the file is unchanged.
#include <chrono>
#include <memory>

#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"

namespace platform {

class ProfileFile : public PrivateProfile {
  public:
    explicit ProfileFile(std::shared_ptr<FileSystem> fs,
                         std::chrono::milliseconds lockTimeout = std::chrono::seconds(10));

    std::string GetString(const std::string &section, const std::string &key,
                          const std::string &def, std::size_t size,
                          const std::string &path) override;
    std::string GetSection(const std::string &section, std::size_t size,
                           const std::string &path) override;
    bool WriteString(const std::string &section, const std::optional<std::string> &key,
                     const std::optional<std::string> &value, const std::string &path) override;

  private:
    std::optional<std::string> ReadText(const std::string &path);

    std::shared_ptr<FileSystem> fs_;
    std::chrono::milliseconds lockTimeout_;
};

} // namespace platform
