// SPDX-License-Identifier: MIT
#include "cad/com/ComProjectManager.h"

#include <array>

#include "cad/com/VariantValues.h"

namespace cad {

namespace {

// An array of texts as a by-reference argument; destroys what the component left in it.
class TextArrayArgument {
  public:
    TextArrayArgument() = default;
    TextArrayArgument(const TextArrayArgument &) = delete;
    TextArrayArgument &operator=(const TextArrayArgument &) = delete;
    ~TextArrayArgument() { ::SafeArrayDestroy(array_); }

    VARIANT Reference() {
        VARIANT argument;
        argument.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
        argument.pparray = &array_;
        return argument;
    }
    std::vector<std::string> Texts(const char *member) const { return TextsOf(array_, member); }

  private:
    SAFEARRAY *array_ = nullptr;
};

VARIANT CountReference(LONG &count) {
    VARIANT argument;
    argument.vt = VT_I4 | VT_BYREF;
    argument.plVal = &count;
    return argument;
}

} // namespace

std::string ComProjectManager::ActiveProjectPath() {
    return manager_.Text("ActiveProjectPath");
}

void ComProjectManager::SetActiveProjectPath(const std::string &path) {
    manager_.PutText("ActiveProjectPath", path);
}

void ComProjectManager::ListProjects(std::int32_t &count, std::vector<std::string> &paths) {
    LONG found = 0;
    TextArrayArgument list;
    std::array<VARIANT, 2> arguments{CountReference(found), list.Reference()};
    platform::Variant ignored;
    manager_.Call("ListProjects", arguments, ignored);
    paths = list.Texts("ListProjects");
    count = found;
}

void ComProjectManager::ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                                        std::vector<std::string> &folders) {
    LONG found = 0;
    TextArrayArgument nameList, folderList;
    std::array<VARIANT, 3> arguments{CountReference(found), nameList.Reference(),
                                     folderList.Reference()};
    platform::Variant ignored;
    manager_.Call("ListSearchPaths", arguments, ignored);
    names = nameList.Texts("ListSearchPaths");
    folders = folderList.Texts("ListSearchPaths");
    count = found;
}

std::string ComProjectManager::WorkspacePath() {
    return manager_.Text("WorkspacePath");
}

} // namespace cad
