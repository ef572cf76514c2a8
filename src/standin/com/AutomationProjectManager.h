// SPDX-License-Identifier: MIT
#pragma once
// The project manager of the C++ server as an automation object.
#include "cad/Server.h"
#include "standin/com/AutomationObject.h"

namespace cad {

class AutomationProjectManager : public AutomationObject<IProjectManager> {
  public:
    AutomationProjectManager(std::shared_ptr<ProjectManager> manager,
                             std::shared_ptr<TypeLibrary> types)
        : AutomationObject(std::move(types)), manager_(std::move(manager)) {}

    HRESULT STDMETHODCALLTYPE get_ActiveProjectPath(BSTR *value) override;
    HRESULT STDMETHODCALLTYPE put_ActiveProjectPath(BSTR value) override;
    // The caller's variables are written only when the whole list was read.
    HRESULT STDMETHODCALLTYPE ListProjects(long *count, SAFEARRAY **paths) override;
    HRESULT STDMETHODCALLTYPE ListSearchPaths(long *count, SAFEARRAY **names,
                                              SAFEARRAY **folders) override;
    HRESULT STDMETHODCALLTYPE get_WorkspacePath(BSTR *value) override;

  private:
    std::shared_ptr<ProjectManager> manager_;
};

} // namespace cad
