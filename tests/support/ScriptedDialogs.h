// SPDX-License-Identifier: MIT
#pragma once
// Dialogs for tests: every box shown is recorded; answers come from queues. A box for which
// no answer was queued fails the running test.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

struct ShownBox {
    std::string Kind; // "message", "input", "open", "save", "folder"
    std::string Text; // message text or input prompt or folder title
    std::string Title;
    platform::Buttons Buttons = platform::Buttons::OK;
    platform::Icon Icon = platform::Icon::None;
    std::string Proposal;              // input box default
    int X = 0, Y = 0;                  // input box position
    platform::FileDialogSettings File; // open and save dialogs; the folder browser's start
};

class ScriptedDialogs : public platform::Dialogs {
  public:
    std::vector<ShownBox> Shown;
    // Called as each message box is shown, to look at the window behind it.
    std::function<void(const ShownBox &)> OnMessageShown;

    void QueueAnswer(platform::Answer answer) { answers_.push_back(answer); }
    void QueueInput(const std::string &text) { inputs_.push_back(text); }
    void QueueFile(const platform::FileDialogResult &result) { files_.push_back(result); }
    void QueueFolder(const std::string &folder) { folders_.push_back(folder); }
    // True when every queued answer was used.
    bool AllUsed() const;

    platform::Answer MessageBox(const std::string &text, const std::string &title,
                                platform::Buttons buttons, platform::Icon icon) override;
    std::string InputBox(const std::string &prompt, const std::string &title,
                         const std::string &proposal, int x, int y) override;
    platform::FileDialogResult OpenFile(const platform::FileDialogSettings &settings) override;
    platform::FileDialogResult SaveFile(const platform::FileDialogSettings &settings) override;
    std::string BrowseForFolder(const std::string &title, const std::string &startFolder) override;

  private:
    std::deque<platform::Answer> answers_;
    std::deque<std::string> inputs_;
    std::deque<platform::FileDialogResult> files_;
    std::deque<std::string> folders_;
};
