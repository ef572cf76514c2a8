// SPDX-License-Identifier: MIT
#include "standin/com/AutomationProjectManager.h"

#include "standin/com/AutomationValues.h"

namespace cad {

// Passes project calls to the C++ manager, converting text and lists between UTF-8 strings and
// automation types. Work runs inside Guarded, directly or through Give, so a failure in a
// conversion is reported the same way as one in the manager.
HRESULT AutomationProjectManager::get_ActiveProjectPath(BSTR *value) {
    return Give(value, [&] { return TextValue(manager_->ActiveProjectPath()); });
}

HRESULT AutomationProjectManager::put_ActiveProjectPath(BSTR value) {
    return Guarded([&] { manager_->SetActiveProjectPath(TextArgument(value)); });
}

HRESULT AutomationProjectManager::ListProjects(long *count, SAFEARRAY **paths) {
    // The lambda below writes through both pointers, so they are checked before the manager is
    // asked.
    if (!count || !paths)
        return E_POINTER;
    return Guarded([&] {
        std::int32_t found = 0;
        std::vector<std::string> list;
        manager_->ListProjects(found, list);
        // Replaced before count is written: if building the array throws, count keeps its old
        // value.
        ReplaceTextArray(paths, list);
        *count = found;
    });
}

HRESULT AutomationProjectManager::ListSearchPaths(long *count, SAFEARRAY **names,
                                                  SAFEARRAY **folders) {
    if (!count || !names || !folders)
        return E_POINTER;
    return Guarded([&] {
        std::int32_t found = 0;
        std::vector<std::string> nameList, folderList;
        // Fills local lists first, so a failure while reading the project leaves the caller's
        // arrays untouched.
        manager_->ListSearchPaths(found, nameList, folderList);
        ReplaceTextArray(names, nameList);
        ReplaceTextArray(folders, folderList);
        *count = found;
    });
}

HRESULT AutomationProjectManager::get_WorkspacePath(BSTR *value) {
    return Give(value, [&] { return TextValue(manager_->WorkspacePath()); });
}

} // namespace cad
