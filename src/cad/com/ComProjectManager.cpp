// SPDX-License-Identifier: MIT
#include "cad/com/ComProjectManager.h"

#include "cad/com/VariantValues.h"

namespace cad {

namespace {

// An array of texts passed by reference; destroys what the component left in it.
class TextArrayArgument {
  public:
    // Not copyable: Reference hands out the address of array_, and a second owner would destroy
    // the same array twice.
    TextArrayArgument() = default;
    TextArrayArgument(const TextArrayArgument &) = delete;
    TextArrayArgument &operator=(const TextArrayArgument &) = delete;
    ~TextArrayArgument() { ::SafeArrayDestroy(array_); }

    // The argument holds just the address of array_, where the component stores its array. This
    // object must therefore outlive the call, and Texts is of use only after it.
    platform::Variant Reference() {
        platform::Variant argument;
        VARIANT *raw = argument.Out();
        raw->vt = VT_ARRAY | VT_BSTR | VT_BYREF;
        raw->pparray = &array_;
        return argument;
    }
    std::vector<std::string> Texts(const wchar_t *member) const { return TextsOf(array_, member); }

  private:
    SAFEARRAY *array_ = nullptr;
};

// Clearing a by-reference VARIANT leaves what it points to alone.
platform::Variant CountReference(LONG &count) {
    // count must outlive the call as well, since the component writes straight into it.
    platform::Variant argument;
    VARIANT *raw = argument.Out();
    raw->vt = VT_I4 | VT_BYREF;
    raw->plVal = &count;
    return argument;
}

} // namespace

std::string ComProjectManager::ActiveProjectPath() {
    return manager_.Text(L"ActiveProjectPath");
}

void ComProjectManager::SetActiveProjectPath(const std::string &path) {
    manager_.PutText(L"ActiveProjectPath", path);
}

void ComProjectManager::ListProjects(std::int32_t &count, std::vector<std::string> &paths) {
    // VT_I4 by reference needs a LONG, which is a different type from std::int32_t on Windows, so
    // the number goes through a local.
    LONG found = 0;
    TextArrayArgument list;
    manager_.Call(L"ListProjects", {CountReference(found), list.Reference()});
    // The caller's variables are set after the call and the conversion have succeeded; a failure
    // leaves both as they were.
    paths = list.Texts(L"ListProjects");
    // The component's own number, not the size of the list.
    count = found;
}

void ComProjectManager::ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                                        std::vector<std::string> &folders) {
    LONG found = 0;
    TextArrayArgument nameList, folderList;
    manager_.Call(L"ListSearchPaths",
                  {CountReference(found), nameList.Reference(), folderList.Reference()});
    // Converted into a local first: should the folders fail to convert, names has not been changed
    // yet and the caller does not get one new list beside an old one.
    std::vector<std::string> givenNames = nameList.Texts(L"ListSearchPaths");
    folders = folderList.Texts(L"ListSearchPaths");
    names = std::move(givenNames);
    count = found;
}

std::string ComProjectManager::WorkspacePath() {
    return manager_.Text(L"WorkspacePath");
}

} // namespace cad
