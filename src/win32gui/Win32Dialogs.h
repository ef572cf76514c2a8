// SPDX-License-Identifier: MIT
#pragma once
// The dialogs port on Win32: MessageBoxW, the input box, the common open and save dialogs and
// the folder browser. Texts cross as UTF-8 and are shown as UTF-16; a byte that is not UTF-8
// shows as U+FFFD.
#include <string>

#include "platform/Dialogs.h"
#include "platform/win32/WindowsApi.h"

class Win32Dialogs : public platform::Dialogs {
  public:
    // Dialogs are owned by the main window while it shows; before, by nobody, so that a box
    // of start-up has its own taskbar button and is centred on the screen.
    void SetParent(HWND parent) { parent_ = parent; }

    platform::Answer MessageBox(const std::string &text, const std::string &title,
                                platform::Buttons buttons, platform::Icon icon) override;
    std::string InputBox(const std::string &prompt, const std::string &title,
                         const std::string &proposal, int x, int y) override;
    platform::FileDialogResult OpenFile(const platform::FileDialogSettings &settings) override;
    platform::FileDialogResult SaveFile(const platform::FileDialogSettings &settings) override;
    std::string BrowseForFolder(const std::string &title, const std::string &startFolder) override;

  private:
    HWND Owner() const;

    HWND parent_ = nullptr;
};
