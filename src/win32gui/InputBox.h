// SPDX-License-Identifier: MIT
#pragma once
// The modal text-input box: a prompt, an edit holding the proposal, OK and Cancel; as wide as
// its title, prompt and proposal need, within the screen.
#include <optional>
#include <string>

#include "platform/win32/WindowsApi.h"

// Control identifiers beside IDOK and IDCANCEL.
inline constexpr int InputBoxPromptId = 100;
inline constexpr int InputBoxEditId = 101;

// The text in the edit when OK is pressed (Enter), nullopt on Cancel, Escape or the close
// box. The box's top left is at (x, y) in twips from the screen's top left, moved inside the
// work area of the screen there. Failure 51 when the box cannot be made.
std::optional<std::wstring> ShowInputBox(HWND owner, const std::wstring &prompt,
                                         const std::wstring &title, const std::wstring &proposal,
                                         int x, int y);
