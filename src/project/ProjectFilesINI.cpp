// SPDX-License-Identifier: MIT
#include "project/ProjectFilesINI.h"

#include <optional>

#include "platform/Error.h"
#include "project/ReadWriteINIFile.h"

namespace {
const char *const DefaultsSection = "Project Defaults";
const char *const MultiUserKey = "MultiUser";
const char *const IncludedSection = "Included Path File";
const char *const IncludedKey = "Included Pathfile";
const char *const WorkspaceSection = "Workspace";
const char *const WorkgroupSection = "Workgroup Search Paths";
const char *const WorkgroupKey = "Pennaroc_WS";
} // namespace

bool IniIsKaverelProject(App &app, const std::string &path) {
    return ReadIniValue(app, DefaultsSection, MultiUserKey, path) == "Kaverel";
}

void IniSetShared(App &app, const std::string &path) {
    WriteIniValue(app, DefaultsSection, MultiUserKey, "Shared", path);
}

std::string IniIncludedProject(App &app, const std::string &path) {
    return ReadIniValue(app, IncludedSection, IncludedKey, path);
}

void IniSetWorkgroup(App &app, const std::string &path) {
    std::vector<std::string> entries;
    ReadIniSection(app, WorkspaceSection, path, entries);
    const std::string folder = FirstEntryValue(entries);
    WriteIniValue(app, WorkspaceSection, std::nullopt, std::nullopt, path);
    WriteIniValue(app, WorkgroupSection, WorkgroupKey, folder, path);
}

void IniSetIncludedProject(App &app, const std::string &path, const std::string &value) {
    WriteIniValue(app, IncludedSection, IncludedKey, value, path);
}

std::string FirstEntryValue(const std::vector<std::string> &entries) {
    if (entries.empty())
        platform::Raise(platform::ErrIndexOutOfRange, "the section has no entries");
    const std::string &first = entries.front();
    const std::size_t equals = first.find('=');
    return equals == std::string::npos ? std::string() : first.substr(equals + 1);
}
