// SPDX-License-Identifier: MIT
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// UTF-8 both ways, whatever the platform's narrow code page.
fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

// private_ is declared before path_, so it is already constructed when it is passed here by
// reference to be filled; with the two declarations swapped, the call would write to a member that
// does not exist yet.
TempFolder::TempFolder() : path_(MakePrivateTempFolder(private_)) {}

TempFolder::~TempFolder() {
    RemoveTestTree(path_);
}

std::string TempFolder::operator/(const std::string &relative) const {
    return NativePath(path_ + "/" + relative);
}

std::string NativePath(std::string path) {
    if (fs::path::preferred_separator == '\\')
        std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void WriteTestFile(const std::string &path, const std::string &bytes) {
    fs::create_directories(PathOf(path).parent_path());
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    // One check after the write covers a failed open too, since writing to a stream that never
    // opened sets its failure state.
    if (!out)
        throw std::runtime_error("cannot write test file " + path);
}

std::string ReadTestFile(const std::string &path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void RemoveTestTree(const std::string &path) {
    std::error_code ec;
    const fs::path root = PathOf(path);
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Changing permissions follows a link to its target, which may lie outside the tree. For a
        // folder this comes before the iterator steps on, because that step is what opens the
        // folder.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The iterator yields what is below the root but not the root itself.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    // Errors go into ec and are dropped: the TempFolder destructor calls this, and an exception
    // leaving a destructor ends the program.
    fs::remove_all(root, ec);
}

void MakeReadOnly(const std::string &path) {
    // On Windows the C runtime sets the read-only attribute for a mode without write rights.
    fs::permissions(PathOf(path),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
}
