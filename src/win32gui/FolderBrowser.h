// SPDX-License-Identifier: MIT
#pragma once
// The folder browser: the item dialog (IFileOpenDialog with FOS_PICKFOLDERS), or the shell's
// older browser (SHBrowseForFolderW) where the item dialog cannot be made. Only a folder of
// the file system can be picked; "" on Cancel or when the pick has no file-system path.
#include <optional>
#include <string>

#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <shobjidl.h>

// Opens at startFolder when that is a folder, else at the user's profile folder. itemDialog is
// the item dialog's class, which a platform before Vista lacks.
std::wstring PickFolder(HWND owner, const std::wstring &title, const std::wstring &startFolder,
                        REFCLSID itemDialog = CLSID_FileOpenDialog);

// nullopt when the item dialog cannot be made or shown (no such class, or COM refuses).
std::optional<std::wstring> PickFolderWithItemDialog(HWND owner, const std::wstring &title,
                                                     const std::wstring &startFolder,
                                                     REFCLSID itemDialog = CLSID_FileOpenDialog);
// The title is the text above the folder tree; the window keeps the browser's own caption.
std::wstring PickFolderWithShellBrowser(HWND owner, const std::wstring &title,
                                        const std::wstring &startFolder);
