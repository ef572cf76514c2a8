// SPDX-License-Identifier: MIT
#include "win32gui/Win32Dialogs.h"

#include "platform/win32/WideText.h"
#include "win32gui/DialogText.h"
#include "win32gui/FileDialogs.h"
#include "win32gui/FolderBrowser.h"
#include "win32gui/InputBox.h"
#include "win32gui/ShownText.h"
#include "win32gui/UnbrokenMessageBox.h"

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// OK leaves the switch for the shared return, which also serves a value outside the enumerators.
UINT ButtonsStyle(Buttons buttons) {
    switch (buttons) {
    case Buttons::OKCancel:
        return MB_OKCANCEL;
    case Buttons::YesNo:
        return MB_YESNO;
    case Buttons::YesNoCancel:
        return MB_YESNOCANCEL;
    case Buttons::OK:
        break;
    }
    return MB_OK;
}

// None adds no bits, so the result can be combined with the other styles unconditionally.
UINT IconStyle(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return MB_ICONERROR;
    case Icon::Question:
        return MB_ICONQUESTION;
    case Icon::Exclamation:
        return MB_ICONWARNING;
    case Icon::Information:
        return MB_ICONINFORMATION;
    case Icon::None:
        break;
    }
    return 0;
}

// The answer of a box closed without a button (Escape, the close box: IDCANCEL), as the other
// views give it; a box that could not be shown (0) answers so too, declining what it asked.
Answer CancellingAnswer(Buttons buttons) {
    // A YesNo box has no Cancel, so its caller gets No, one of the answers it offered.
    switch (buttons) {
    case Buttons::OK:
        return Answer::OK;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
        break;
    }
    return Answer::Cancel;
}

// The buttons are needed for IDCANCEL and 0, which name no answer by themselves: 0 from a YesNo
// box becomes No, from an OKCancel box Cancel.
Answer ToAnswer(int result, Buttons buttons) {
    switch (result) {
    case IDOK:
        return Answer::OK;
    case IDYES:
        return Answer::Yes;
    case IDNO:
        return Answer::No;
    default:
        return CancellingAnswer(buttons);
    }
}

} // namespace

// Worked out anew for each dialog, because the window may have been shown, hidden or destroyed
// since SetParent. A null result leaves the dialog without an owner.
HWND Win32Dialogs::Owner() const {
    return parent_ && ::IsWindow(parent_) && ::IsWindowVisible(parent_) ? parent_ : nullptr;
}

Answer Win32Dialogs::MessageBox(const std::string &text, const std::string &title, Buttons buttons,
                                Icon icon) {
    // Asked once and kept, so that the owner passed to the box and the modality chosen from it
    // can't disagree.
    const HWND owner = Owner();
    // Without an owner the box still keeps the thread's other windows from input.
    const UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
    // The first button is the default, so Enter answers OK or Yes, depending on the buttons.
    const int result =
        UnbrokenMessageBox(owner, ShownLines(text), ShownText(title),
                           ButtonsStyle(buttons) | IconStyle(icon) | MB_DEFBUTTON1 | modality);
    return ToAnswer(result, buttons);
}

// An input box that yields no value and one confirmed with nothing typed both return an empty
// string; callers can't tell them apart.
std::string Win32Dialogs::InputBox(const std::string &prompt, const std::string &title,
                                   const std::string &proposal, int x, int y) {
    const std::optional<std::wstring> entered =
        ShowInputBox(Owner(), ShownLines(prompt), ShownText(title), ShownText(proposal), x, y);
    return entered ? TypedText(*entered) : std::string();
}

// Opening and saving share one function and differ only in the kind passed. The settings go on as
// they came, with no text converted here.
platform::FileDialogResult Win32Dialogs::OpenFile(const platform::FileDialogSettings &settings) {
    return ShowFileDialog(Owner(), settings, FileDialogKind::Open);
}

platform::FileDialogResult Win32Dialogs::SaveFile(const platform::FileDialogSettings &settings) {
    return ShowFileDialog(Owner(), settings, FileDialogKind::Save);
}

// The title is text to show, so its invalid bytes are replaced; the start folder is a path and
// goes through ShellPath instead. The chosen folder comes back as UTF-8.
std::string Win32Dialogs::BrowseForFolder(const std::string &title,
                                          const std::string &startFolder) {
    return platform::Narrow(PickFolder(Owner(), ShownText(title), ShellPath(startFolder)));
}
