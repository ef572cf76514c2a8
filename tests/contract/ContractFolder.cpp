// SPDX-License-Identifier: MIT
#include "contract/ContractFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Gives each contract case its own folder in the system's temporary directory, and reads and
// changes files through std::filesystem and streams. PathOf and Utf8Of convert at that border, so
// callers handle only UTF-8 strings. The conversion goes through u8string because fs::path reads a
// plain std::string in the native narrow encoding, which on Windows need not be UTF-8. TreeOf
// builds on FileBytes and IsReadOnly to turn a folder into one map that a test can compare.
fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The generic form has "/" on Windows too, so a key such as "d/f" is the same on both platforms.
std::string Utf8Of(const fs::path &path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

ContractFolder::ContractFolder() {
    static std::atomic<unsigned> made{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // create_directory returns false for a folder that is already there, and the loop then tries
    // the next number; other errors throw. The counter separates folders within a process, the
    // clock stamp those of different runs.
    for (;;) {
        const fs::path path =
            fs::temp_directory_path() / ("pennaroc-contract-" + std::to_string(stamp) + "-" +
                                         std::to_string(made.fetch_add(1)));
        if (fs::create_directory(path)) {
            path_ = Utf8Of(path);
            return;
        }
    }
}

ContractFolder::~ContractFolder() {
    std::error_code ec;
    // Permissions are given back first, because a read-only file or folder can stop the removal.
    // Links are skipped, since permissions would follow them and change their target. The
    // error_code overloads report errors without throwing, as a destructor must not throw.
    for (auto it = fs::recursive_directory_iterator(PathOf(path_), ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(PathOf(path_), ec);
}

void PutFile(const std::string &path, const std::string &bytes) {
    fs::create_directories(PathOf(path).parent_path());
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void PutFolder(const std::string &path) {
    fs::create_directories(PathOf(path));
}

std::string FileBytes(const std::string &path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in)
        return "<missing>";
    // For an empty file the insertion sets failbit on text, but str() still gives "", which stays
    // distinct from "<missing>".
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turning it off restores only the owner's write bit, the one IsReadOnly looks at.
void SetReadOnly(const std::string &path, bool readOnly) {
    const auto allWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (readOnly)
        fs::permissions(PathOf(path), allWrite, fs::perm_options::remove);
    else
        fs::permissions(PathOf(path), fs::perms::owner_write, fs::perm_options::add);
}

bool IsReadOnly(const std::string &path) {
    return (fs::status(PathOf(path)).permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::map<std::string, std::string> TreeOf(const std::string &folder) {
    std::map<std::string, std::string> tree;
    const fs::path root = PathOf(folder);
    std::error_code ec;
    // The iterator does not descend into links to folders, so a link to a parent cannot make it
    // loop. A missing folder gives an empty map. Links are tested first, because is_directory
    // follows them and would report "<folder>".
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string relative = Utf8Of(fs::relative(it->path(), root));
        if (it->is_symlink(ec))
            tree[relative] = "<link>";
        else if (it->is_directory(ec))
            tree[relative] = "<folder>";
        else
            tree[relative] = FileBytes(Utf8Of(it->path())) +
                             (IsReadOnly(Utf8Of(it->path())) ? " (read-only)" : "");
    }
    return tree;
}

// A folder that is missing or cannot be opened gives an empty set, the same as an empty one.
std::set<std::string> NamesIn(const std::string &folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(PathOf(folder), ec))
        names.insert(Utf8Of(entry.path().filename()));
    return names;
}
