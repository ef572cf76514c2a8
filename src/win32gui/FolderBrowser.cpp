// SPDX-License-Identifier: MIT
#include "win32gui/FolderBrowser.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "win32gui/DialogText.h"

namespace {

// The thread's apartment for the shell's objects, joined for the dialog's time: the window's
// thread has one already (its own CoInitializeEx balanced here), a thread in the
// multithreaded apartment keeps it (RPC_E_CHANGED_MODE, nothing to undo).
class Apartment {
  public:
    // S_FALSE, for a thread already initialized this way, counts as success too and needs its own
    // CoUninitialize.
    Apartment()
        : joined_(SUCCEEDED(
              ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~Apartment() {
        if (joined_)
            ::CoUninitialize();
    }
    // A copy would leave the apartment twice for one joining.
    Apartment(const Apartment &) = delete;
    Apartment &operator=(const Apartment &) = delete;

  private:
    bool joined_;
};

// Owns one reference and releases it at the end of its scope. Out and OutVoid hand out the bare
// pointer's address without releasing what it holds, so they are for a pointer that is still
// empty.
template <class T> class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_)
            p_->Release();
    }
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    T *operator->() const { return p_; }
    T *Get() const { return p_; }
    T **Out() { return &p_; }
    void **OutVoid() { return reinterpret_cast<void **>(&p_); }

  private:
    T *p_ = nullptr;
};

// False for an empty path, a path that does not exist and a path that names a file.
bool IsFolder(const std::wstring &path) {
    if (path.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Gives "" when the shell knows no profile folder; both dialogs then open without a start folder.
std::wstring ProfileFolder() {
    PWSTR path = nullptr;
    std::wstring profile;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &path)))
        profile = path;
    ::CoTaskMemFree(path);
    return profile;
}

// The start folder is selected by its item, which Wine's browser finds every time, where a
// path it parses only sometimes.
int CALLBACK SelectStartFolder(HWND browser, UINT message, LPARAM, LPARAM startItem) {
    // The selection can be set only once the browser's window is initialized. FALSE says that the
    // parameter is an item list, not a path string.
    if (message == BFFM_INITIALIZED && startItem)
        ::SendMessageW(browser, BFFM_SETSELECTIONW, FALSE, startItem);
    return 0;
}

} // namespace

std::wstring PickFolder(HWND owner, const std::wstring &title, const std::wstring &startFolder,
                        REFCLSID itemDialog) {
    // Declared first so that it is left last, after the dialog functions have released their COM
    // objects.
    const Apartment apartment;
    const std::wstring start = IsFolder(startFolder) ? startFolder : ProfileFolder();
    // An empty string inside the optional means the user cancelled, and it is returned as it is.
    // Only nullopt leads to the older browser, so a cancel never opens a second dialog.
    if (std::optional<std::wstring> picked =
            PickFolderWithItemDialog(owner, title, start, itemDialog))
        return *picked;
    return PickFolderWithShellBrowser(owner, title, start);
}

// Joins no apartment itself: a direct caller needs COM initialized on its thread.
std::optional<std::wstring> PickFolderWithItemDialog(HWND owner, const std::wstring &title,
                                                     const std::wstring &startFolder,
                                                     REFCLSID itemDialog) {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(::CoCreateInstance(itemDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                  dialog.OutVoid())))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    // The flags are added to the dialog's present options, so its defaults stay in force.
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM |
                                  FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR)) ||
        FAILED(dialog->SetTitle(title.c_str())))
        return std::nullopt;
    // A start the shell cannot parse leaves the dialog where it would open anyway.
    ComPtr<IShellItem> start;
    if (!startFolder.empty() && SUCCEEDED(::SHCreateItemFromParsingName(
                                    startFolder.c_str(), nullptr, IID_IShellItem, start.OutVoid())))
        dialog->SetFolder(start.Get());
    const HRESULT shown = dialog->Show(owner);
    // A cancel comes back as a failure code, so it has to be singled out before the general check,
    // which would report the dialog as unusable.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::wstring();
    if (FAILED(shown))
        return std::nullopt;
    // The shell allocates the path and the caller frees it. If either call fails, the folder stays
    // empty.
    ComPtr<IShellItem> picked;
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(dialog->GetResult(picked.Out())) &&
        SUCCEEDED(picked->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

std::wstring PickFolderWithShellBrowser(HWND owner, const std::wstring &title,
                                        const std::wstring &startFolder) {
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE startItem = nullptr;
    // A start folder that cannot be parsed leaves no item, and the callback then selects nothing.
    if (!startFolder.empty() &&
        FAILED(::SHParseDisplayName(startFolder.c_str(), nullptr, &startItem, 0, nullptr)))
        startItem = nullptr;
    browse.lpfn = SelectStartFolder;
    // Handed to SelectStartFolder as its last argument; the item must therefore live until the
    // browser returns, and is freed only after that.
    browse.lParam = reinterpret_cast<LPARAM>(startItem);
    PIDLIST_ABSOLUTE picked = ::SHBrowseForFolderW(&browse);
    ::CoTaskMemFree(startItem);
    if (!picked)
        return {};
    // The Ex function is told the buffer's size, where the plain SHGetPathFromIDListW assumes
    // MAX_PATH.
    std::vector<wchar_t> path(LongestPath, L'\0');
    const bool named = ::SHGetPathFromIDListEx(picked, path.data(), static_cast<DWORD>(path.size()),
                                               GPFIDL_DEFAULT);
    ::CoTaskMemFree(picked);
    return named ? std::wstring(path.data()) : std::wstring();
}
