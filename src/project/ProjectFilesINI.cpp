// SPDX-License-Identifier: MIT
#include "project/ProjectFilesINI.h"

#include <optional>

#include "platform/Error.h"
#include "project/ReadWriteINIFile.h"

namespace {
// Reads and edits a few fixed settings of an INI project file through the ReadWriteINIFile
// wrappers. Nothing is cached between calls: each function names the file by its path, and the
// section and key names here are shared by the reads and the writes.
const char *const DefaultsSection = "Project Defaults";
const char *const MultiUserKey = "MultiUser";
const char *const IncludedSection = "Included Path File";
const char *const IncludedKey = "Included Pathfile";
const char *const WorkspaceSection = "Workspace";
const char *const WorkgroupSection = "Workgroup Search Paths";
const char *const WorkgroupKey = "Pennaroc_WS";
} // namespace

bool IniIsKaverelProject(platform::PrivateProfile &profile, const std::string &path) {
    return ReadIniValue(profile, DefaultsSection, MultiUserKey, path) == "Kaverel";
}

void IniSetShared(platform::PrivateProfile &profile, const std::string &path) {
    WriteIniValue(profile, DefaultsSection, MultiUserKey, "Shared", path);
}

// An empty result passes through ResolveIncludedProject unchanged and tells BuildTemporaryProject
// to make no second copy.
std::string IniIncludedProject(platform::PrivateProfile &profile, const std::string &path) {
    return ReadIniValue(profile, IncludedSection, IncludedKey, path);
}

void IniSetWorkgroup(platform::PrivateProfile &profile, const std::string &path) {
    std::vector<std::string> entries;
    ReadIniSection(profile, WorkspaceSection, path, entries);
    // Must come before the section is deleted: the folder is copied out here, and an empty section
    // raises before anything is written.
    const std::string folder = FirstEntryValue(entries);
    WriteIniValue(profile, WorkspaceSection, std::nullopt, std::nullopt, path);
    WriteIniValue(profile, WorkgroupSection, WorkgroupKey, folder, path);
}

void IniSetIncludedProject(platform::PrivateProfile &profile, const std::string &path,
                           const std::string &value) {
    WriteIniValue(profile, IncludedSection, IncludedKey, value, path);
}

std::string FirstEntryValue(const std::vector<std::string> &entries) {
    if (entries.empty())
        platform::Raise(platform::ErrIndexOutOfRange, "the section has no entries");
    const std::string &first = entries.front();
    // Only the first "=" splits, so "W=C:\a=b" gives "C:\a=b".
    const std::size_t equals = first.find('=');
    return equals == std::string::npos ? std::string() : first.substr(equals + 1);
}
