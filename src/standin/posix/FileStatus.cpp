// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include <ctime>

#include "standin/SettledFile.h"

namespace cad {

namespace {
// Fills a SettledFile::Status from stat, with times in nanoseconds since 1970; a symbolic link
// gives its target's status, and a failed stat gives nullopt.
long long Ns(const timespec &time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}
} // namespace

std::optional<SettledFile::Status> SettledFile::StatusOf(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Status{path, st.st_dev, st.st_ino, st.st_size, Ns(st.st_ctim), Ns(st.st_mtim)};
}

} // namespace cad
