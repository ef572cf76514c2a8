// SPDX-License-Identifier: MIT
#pragma once
// Module ProjectFilesINI: the questions asked of an INI project file and the edits of the
// temporary reservation project, over ReadWriteINIFile.
#include <string>
#include <vector>

#include "platform/PrivateProfile.h"

// "Project Defaults"/"MultiUser" reads "Kaverel" exactly.
bool IniIsKaverelProject(platform::PrivateProfile &profile, const std::string &path);
void IniSetShared(platform::PrivateProfile &profile, const std::string &path);
// "Included Path File"/"Included Pathfile"; "" when none.
std::string IniIncludedProject(platform::PrivateProfile &profile, const std::string &path);
// Moves the first "Workspace" entry's folder to "Workgroup Search Paths"/"Pennaroc_WS" and
// deletes the "Workspace" section. Fails (9) before any change when that section has no entry.
void IniSetWorkgroup(platform::PrivateProfile &profile, const std::string &path);
void IniSetIncludedProject(platform::PrivateProfile &profile, const std::string &path,
                           const std::string &value);
// The text after the first "=" of the first entry ("" without one). 9 for an empty list.
std::string FirstEntryValue(const std::vector<std::string> &entries);
