// SPDX-License-Identifier: MIT
#pragma once
// The project manager object of the server over COM.
#include "cad/Server.h"
#include "cad/com/LateBound.h"

namespace cad {

class ComProjectManager : public ProjectManager {
  public:
    explicit ComProjectManager(LateBound manager) : manager_(std::move(manager)) {}

    std::string ActiveProjectPath() override;
    void SetActiveProjectPath(const std::string &path) override;
    // The lists are arrays of texts passed by reference, filled by the component.
    void ListProjects(std::int32_t &count, std::vector<std::string> &paths) override;
    void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                         std::vector<std::string> &folders) override;
    std::string WorkspacePath() override;

  private:
    LateBound manager_;
};

} // namespace cad
