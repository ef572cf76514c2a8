// SPDX-License-Identifier: MIT
#pragma once
// The common open and save dialogs (GetOpenFileNameW, GetSaveFileNameW) over the port's
// settings: the filter list, the filter index given and the one chosen, the initial folder,
// the proposed name, the default extension of an open dialog.
#include <cstddef>
#include <string>

#include "platform/Dialogs.h"
#include "platform/win32/WindowsApi.h"
#include "win32gui/DialogText.h"

enum class FileDialogKind { Open, Save };

// An open dialog completes a name typed without an extension with the default one; it takes a
// name of a file that does not exist (the caller reports what it cannot open), since Wine's
// dialog completes no name when it must exist. A save dialog gives the name as typed, for the
// caller to complete from the filter chosen (a fixed default would contradict it), and never asks
// before a file is replaced: the caller asks, once. A name longer than bufferUnits fails with 75
// rather than come back cut.
platform::FileDialogResult ShowFileDialog(HWND owner, const platform::FileDialogSettings &settings,
                                          FileDialogKind kind,
                                          std::size_t bufferUnits = LongestPath);

// "Name (*.x)|*.x|Other|*.y;*.z" as the dialog's list: name NUL patterns NUL ... NUL; a name
// without its patterns is dropped.
std::wstring DialogFilter(const std::string &filter);