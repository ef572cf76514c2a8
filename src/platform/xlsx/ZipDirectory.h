// SPDX-License-Identifier: MIT
#pragma once
// The entries of a zip archive as its central directory lists them, each checked against the
// local header it points at, so that a cut, empty or overwritten archive is found before it is
// reported written.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ZipEntry {
    std::string Name;
    std::uint64_t Size = 0; // uncompressed bytes
};

// Fails with 1004 ("... is not a complete zip archive: <path>") when the archive is damaged,
// and as a file operation (53, 70) when it cannot be read. A final link is not followed.
std::vector<ZipEntry> ReadZipDirectory(const std::string &path);

} // namespace platform
