// SPDX-License-Identifier: MIT
#pragma once
// The stand-in's project manager: the active project and the known projects of the settings,
// paths read from the active project file.
#include <memory>

#include "cad/Server.h"

namespace cad {

class ServerState;

class StandInProjectManager : public ProjectManager {
  public:
    explicit StandInProjectManager(std::shared_ptr<ServerState> state) : state_(std::move(state)) {}

    std::string ActiveProjectPath() override;
    // A missing file fails with 53 and changes nothing.
    void SetActiveProjectPath(const std::string &path) override;
    // The default project first, then the known projects in their order.
    void ListProjects(std::int32_t &count, std::vector<std::string> &paths) override;
    void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                         std::vector<std::string> &folders) override;
    std::string WorkspacePath() override;

  private:
    std::shared_ptr<ServerState> state_;
};

} // namespace cad
