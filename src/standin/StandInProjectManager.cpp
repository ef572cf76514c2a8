// SPDX-License-Identifier: MIT
#include "standin/StandInProjectManager.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "standin/ServerState.h"

namespace cad {

// Answers project queries from the shared ServerState: the active path goes through the state's
// settings, search paths and workspace through its project reader. The manager keeps nothing of
// its own, so each call asks the state again and managers built on one state work on the same
// settings.
std::string StandInProjectManager::ActiveProjectPath() {
    return state_->ActiveProjectPath();
}

void StandInProjectManager::SetActiveProjectPath(const std::string &path) {
    // An empty path skips the file check and is stored as it is; the check comes before Set so
    // that a missing file leaves the setting alone.
    if (!path.empty() && !state_->Files().FileExists(path))
        platform::Raise(platform::ErrFileNotFound, path);
    state_->Settings().Set("ActiveProject", path);
}

void StandInProjectManager::ListProjects(std::int32_t &count, std::vector<std::string> &paths) {
    paths = state_->Settings().KnownProjects();
    paths.insert(paths.begin(), state_->Settings().DefaultProjectPath());
    // Counted after the insertion, so it is never below 1: three known projects give 4.
    count = static_cast<std::int32_t>(paths.size());
}

void StandInProjectManager::ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                                            std::vector<std::string> &folders) {
    // Clears what the caller left in the vectors; afterwards names[i] and folders[i] describe the
    // same search path.
    names.clear();
    folders.clear();
    for (const SearchPath &entry : state_->Projects().SearchPaths(state_->ActiveProjectPath())) {
        names.push_back(entry.Name);
        folders.push_back(entry.Folder);
    }
    count = static_cast<std::int32_t>(folders.size());
}

std::string StandInProjectManager::WorkspacePath() {
    return state_->Projects().Workspace(state_->ActiveProjectPath());
}

} // namespace cad
