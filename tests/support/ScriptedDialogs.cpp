// SPDX-License-Identifier: MIT
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

// Answers dialogs from queues filled beforehand instead of showing them. Each dialog is first
// recorded in Shown, then takes the front entry of its queue; open and save dialogs share one. An
// empty queue marks the test as failed but lets the code under test run on with a fallback reply.
// AllUsed tells whether everything queued was taken.
bool ScriptedDialogs::AllUsed() const {
    return answers_.empty() && inputs_.empty() && files_.empty() && folders_.empty();
}

platform::Answer ScriptedDialogs::MessageBox(const std::string &text, const std::string &title,
                                             platform::Buttons buttons, platform::Icon icon) {
    ShownBox box;
    box.Kind = "message";
    box.Text = text;
    box.Title = title;
    box.Buttons = buttons;
    box.Icon = icon;
    Shown.push_back(box);
    // The hook runs after the box is recorded and before its answer is taken, as if the box were
    // still open. It is given the local copy, which stays valid should Shown grow meanwhile.
    if (OnMessageShown)
        OnMessageShown(box);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return buttons == platform::Buttons::OK ? platform::Answer::OK : platform::Answer::Cancel;
    }
    platform::Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::string ScriptedDialogs::InputBox(const std::string &prompt, const std::string &title,
                                      const std::string &proposal, int x, int y) {
    ShownBox box;
    box.Kind = "input";
    box.Text = prompt;
    box.Title = title;
    box.Proposal = proposal;
    box.X = x;
    box.Y = y;
    Shown.push_back(box);
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt;
        // A caller cannot tell this from a queued empty text; the recorded failure is what shows
        // the difference.
        return {};
    }
    std::string text = inputs_.front();
    inputs_.pop_front();
    return text;
}

namespace {
// The steps common to open and save dialogs, which differ only in the kind recorded.
platform::FileDialogResult NextFile(std::deque<platform::FileDialogResult> &queue,
                                    std::vector<ShownBox> &shown, const char *kind,
                                    const platform::FileDialogSettings &settings) {
    ShownBox box;
    box.Kind = kind;
    box.Title = settings.Title;
    box.File = settings;
    shown.push_back(box);
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected " << kind << " dialog: " << settings.Title;
        return {};
    }
    // Copied before the pop, which destroys the front entry.
    platform::FileDialogResult result = queue.front();
    queue.pop_front();
    return result;
}
} // namespace

platform::FileDialogResult ScriptedDialogs::OpenFile(const platform::FileDialogSettings &settings) {
    return NextFile(files_, Shown, "open", settings);
}

platform::FileDialogResult ScriptedDialogs::SaveFile(const platform::FileDialogSettings &settings) {
    return NextFile(files_, Shown, "save", settings);
}

std::string ScriptedDialogs::BrowseForFolder(const std::string &title,
                                             const std::string &startFolder) {
    ShownBox box;
    box.Kind = "folder";
    // The title is recorded as Text here, and Title stays unset, unlike for the file dialogs.
    box.Text = title;
    box.File.InitialFolder = startFolder;
    Shown.push_back(box);
    if (folders_.empty()) {
        ADD_FAILURE() << "unexpected folder browser: " << title;
        return {};
    }
    std::string folder = folders_.front();
    folders_.pop_front();
    return folder;
}
