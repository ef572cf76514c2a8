// SPDX-License-Identifier: MIT
#pragma once
// The folder browser: the item dialog (IFileOpenDialog with FOS_PICKFOLDERS), or the shell's
// older browser (SHBrowseForFolderW) where the item dialog cannot be made. Only a folder of
// the file system can be picked; "" on Cancel or when the pick has no file-system path.
#include <optional>
#include <string>

#include "platform/win32/WindowsApi.h"

// Opens at startFolder when that is a folder, else at the user's profile folder.
std::wstring PickFolder(HWND owner, const std::wstring &title, const std::wstring &startFolder);

// nullopt when the item dialog cannot be made or shown (before Vista, or COM refuses).
std::optional<std::wstring> PickFolderWithItemDialog(HWND owner, const std::wstring &title,
                                                     const std::wstring &startFolder);
// The title is the text above the folder tree; the window keeps the browser's own caption.
std::wstring PickFolderWithShellBrowser(HWND owner, const std::wstring &title,
                                        const std::wstring &startFolder);
