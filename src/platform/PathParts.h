// SPDX-License-Identifier: MIT
#pragma once
// Path texts split as the file-system object splits them: "/" and "\" both separate, since a
// path read from a project file may use either, and the root (its length given by the
// platform: "/" here, "C:\" or "\\server\share\" on Windows) is never split.
#include <cstddef>
#include <string>

namespace platform {

// The folder part without a trailing separator, the root keeping its own; "" for an empty
// path, a root alone or a bare name.
std::string ParentFolderOf(const std::string &path, std::size_t rootLength);
// The last component after the root ("" for an empty path or a root alone).
std::string LastComponentOf(const std::string &path, std::size_t rootLength);
// folder + separator + name, without doubling a separator.
std::string JoinPath(const std::string &folder, const std::string &name, char separator);

bool IsPathSeparator(char c);

} // namespace platform
